/*
 * Table-driven tests for the T-SQL compatibility layer, covering SplitBatch and Translate. The
 * SplitBatch cases give a raw batch and the statements expected back, trimmed and without their
 * semicolons. They check that a semicolon inside single quotes, double quotes or brackets does not
 * split, that doubled quotes and brackets stay escapes, and that blank pieces are dropped. The
 * Translate cases give one statement and its expected result as one line of text. Render flattens
 * the returned Statement tree into that text, so hint removal, TOP to LIMIT, CONVERT, TRUNCATE,
 * the numbering call and nested IF EXISTS trees can all be compared as plain strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/TsqlCompat.h"

using qdb::tsql::SplitBatch;
using qdb::tsql::Statement;
using qdb::tsql::Translate;

namespace {

// A translated statement as one line, so a table row can state the whole tree:
// a plain statement is its SQL; IF{condition}THEN{..}ELSE{..}; GEN{a|b|c|d}.
std::string Render(const Statement& s) {
  // Render recurses into thenStmt and elseStmt, so nested trees flatten depth first. For example,
  // an IfExists with condition "SELECT 1 FROM a" whose THEN is a plain "DELETE FROM b" renders as
  // "IF{SELECT 1 FROM a}THEN{DELETE FROM b}".
  switch (s.kind) {
    case Statement::Kind::Plain:
      // A plain statement renders as its SQL alone, so an untranslated input renders back to
      // exactly the text it was given.
      return s.sql;
    case Statement::Kind::IfExists: {
      // A missing THEN gives a fixed text that no expected output in the tables equals, so such a
      // tree fails the comparison instead of being dereferenced.
      if (!s.thenStmt) return "IF without a THEN statement";
      std::string out = "IF{" + s.condition + "}THEN{" + Render(*s.thenStmt) + "}";
      // ELSE is optional: without one the text ends after THEN{...}, as in the nested-parentheses
      // case. An ELSE IF chain nests inside ELSE{...}.
      if (s.elseStmt) out += "ELSE{" + Render(*s.elseStmt) + "}";
      return out;
    }
    // The four procedure arguments render in order, joined by '|'. Doubled quotes in the input
    // arrive here already unescaped, so 'ST''K' and '' give "ST'K" and an empty last field.
    case Statement::Kind::GenerateNumber:
      return "GEN{" + s.args[0] + "|" + s.args[1] + "|" + s.args[2] + "|" + s.args[3] + "}";
  }
  // Reached only for a kind outside the three handled. The text keeps the function defined on
  // every path and fails any comparison.
  return "unknown kind";
}

}  // namespace

// Each case states the whole split of one batch. The order and the count of statements both
// matter.
TEST(TsqlCompat, SplitBatch) {
  const struct {
    // Printed with a failing comparison, since the loop runs every case inside one test.
    const char* name;
    std::string batch;
    // Statements are expected trimmed of surrounding blanks, carriage returns and tabs, without
    // their terminating semicolon. An empty vector means the batch holds no statement at all.
    std::vector<std::string> statements;
  } cases[] = {
      {"lines ended by blank and semicolon", "INSERT INTO t VALUES ('1') ;\r\nUPDATE t SET a = '2' ;\r\n",
       {"INSERT INTO t VALUES ('1')", "UPDATE t SET a = '2'"}},
      {"no final semicolon", "SELECT 1", {"SELECT 1"}},
      {"only separators", "; ;", {}},
      {"empty statement across a line break", "DELETE FROM a ;\r\n ;DELETE FROM b", {"DELETE FROM a", "DELETE FROM b"}},
      {"blank batch", " \r\n\t", {}},
      {"semicolon in a literal, a doubled quote before it", "INSERT INTO t VALUES ('c;d','it'';s') ; SELECT 2",
       {"INSERT INTO t VALUES ('c;d','it'';s')", "SELECT 2"}},
      {"semicolon in brackets, with an escaped bracket", "SELECT [a]];b] FROM t;SELECT 3",
       {"SELECT [a]];b] FROM t", "SELECT 3"}},
      {"semicolon in double quotes", "SELECT \"x;y\" FROM t ; SELECT 4", {"SELECT \"x;y\" FROM t", "SELECT 4"}},
      {"an upsert whose values hold ELSE, ( and ;",
       "IF EXISTS ( SELECT [RecID] FROM t WHERE [K] = 'a(b;' ) UPDATE t SET [V] = 'X ELSE Y;' WHERE [K] = 'a(b;' "
       "ELSE INSERT INTO t ( [K], [V] ) VALUES ( 'a(b;','X ELSE Y;') ;\r\nSELECT 5 ;",
       {"IF EXISTS ( SELECT [RecID] FROM t WHERE [K] = 'a(b;' ) UPDATE t SET [V] = 'X ELSE Y;' WHERE [K] = 'a(b;' "
        "ELSE INSERT INTO t ( [K], [V] ) VALUES ( 'a(b;','X ELSE Y;')",
        "SELECT 5"}},
      {"an unterminated literal keeps the rest", "SELECT 'abc;def", {"SELECT 'abc;def"}},
  };
  // Comparing whole vectors catches an extra empty entry as well as a wrong cut. For example, ";
  // ;" must give no statements, not two blank ones.
  for (const auto& c : cases) EXPECT_EQ(SplitBatch(c.batch), c.statements) << c.name;
}

// Translate receives one statement at a time, as SplitBatch yields them. The cases are grouped by
// the rewrite they exercise, then by inputs that must stay unchanged.
TEST(TsqlCompat, Translate) {
  const struct {
    const char* name;
    // Raw T-SQL as it would arrive from a batch, including CRLF line breaks and mixed case.
    const char* in;
    const char* out;  // nullptr: the statement comes back unchanged
  } cases[] = {
      // WITH (NOLOCK)
      {"nolock", "SELECT * FROM SYSAP WITH (NOLOCK) WHERE [CO] = '01'", "SELECT * FROM SYSAP WHERE [CO] = '01'"},
      {"nolock lower case, no blank", "select * from t with(nolock) where a = '1'", "select * from t where a = '1'"},
      {"nolock mixed case, inner blanks", "SELECT * FROM t WiTH ( NoLock ) WHERE a = '1'",
       "SELECT * FROM t WHERE a = '1'"},
      {"nolock across lines, at the end", "SELECT *\r\nFROM t\r\nWITH\r\n(\tNOLOCK\t)", "SELECT *\r\nFROM t"},
      {"nolock glued to its neighbours", "SELECT * FROM [t]WITH(NOLOCK)WHERE a = '1'",
       "SELECT * FROM [t] WHERE a = '1'"},
      {"nolock on joined tables", "SELECT T0.A FROM X T0 WITH (NOLOCK) INNER JOIN Y T1 WITH (NOLOCK) ON T0.CO = T1.CO",
       "SELECT T0.A FROM X T0 INNER JOIN Y T1 ON T0.CO = T1.CO"},
      {"nolock in a value stays", "SELECT * FROM t WITH (NOLOCK) WHERE [Note] = 'WITH (NOLOCK)'",
       "SELECT * FROM t WHERE [Note] = 'WITH (NOLOCK)'"},
      {"nolock in brackets and double quotes stays", "SELECT [with (nolock)], \"WITH (NOLOCK)\" FROM t", nullptr},
      // WITH (UPDLOCK): the transaction around such a read already holds the write lock
      {"updlock", "SELECT RECID, NUMBER FROM SYSNUMBERS WITH (UPDLOCK) \r\n WHERE CO = '01'",
       "SELECT RECID, NUMBER FROM SYSNUMBERS \r\n WHERE CO = '01'"},
      {"updlock lower case, no blank, in a value", "select n from t with(updlock) where a = 'WITH (UPDLOCK)'",
       "select n from t where a = 'WITH (UPDLOCK)'"},
      // WITH (UPDLOCK, HOLDLOCK), an upsert's existence test: held to the end of the transaction as well
      {"updlock, holdlock", "SELECT [RecID] FROM STKBalance WITH (UPDLOCK, HOLDLOCK)  WHERE [CO] = '01'",
       "SELECT [RecID] FROM STKBalance  WHERE [CO] = '01'"},
      {"holdlock, updlock any case and spacing, across lines, glued",
       "select n from [t]with(\r\nHoldLock ,updlock\t)where a = 'WITH (UPDLOCK, HOLDLOCK)'",
       "select n from [t] where a = 'WITH (UPDLOCK, HOLDLOCK)'"},
      {"holdlock alone", "SELECT n FROM t WITH ( HOLDLOCK )", "SELECT n FROM t"},
      {"updlock with another hint stays", "SELECT n FROM t WITH (UPDLOCK, TABLOCKX)", nullptr},
      {"an unfinished hint list stays", "SELECT n FROM t WITH (UPDLOCK, HOLDLOCK", nullptr},
      {"lock hints in brackets stay", "SELECT [WITH (UPDLOCK, HOLDLOCK)] FROM t", nullptr},
      {"another table hint stays", "SELECT * FROM t WITH (INDEX(ix))", nullptr},
      {"a common table expression stays", "WITH q AS (SELECT 1 AS n) SELECT n FROM q", nullptr},
      // TOP
      {"top(n) with order by", "SELECT TOP(5) * FROM SYSAP WITH (NOLOCK) WHERE [CO] = '01' ORDER BY [AP]",
       "SELECT * FROM SYSAP WHERE [CO] = '01' ORDER BY [AP] LIMIT 5"},
      {"top n", "SELECT TOP 1 [AP] FROM SysAP", "SELECT [AP] FROM SysAP LIMIT 1"},
      {"top (n) after distinct, lower case", "select distinct top ( 15 ) [AP] from SysAP order by [AP] desc",
       "select distinct [AP] from SysAP order by [AP] desc LIMIT 15"},
      {"top(n) glued to the column list", "SELECT TOP(100)* FROM [SvrTrig]", "SELECT * FROM [SvrTrig] LIMIT 100"},
      {"top of an inner select stays", "SELECT * FROM (SELECT TOP 5 x FROM t) q", nullptr},
      {"top of an insert's select stays", "INSERT INTO a SELECT TOP 5 * FROM b", nullptr},
      {"top percent stays", "SELECT TOP 10 PERCENT * FROM t", nullptr},
      {"top with ties stays", "SELECT TOP 3 WITH TIES * FROM t ORDER BY a", nullptr},
      {"a column named like top stays", "SELECT TOPIC, [TOP] FROM t", nullptr},
      // CONVERT of GETDATE
      {"convert style 111", "SELECT CONVERT(VARCHAR(10),GETDATE(),111) AS [Date]",
       "SELECT replace(substr(GETDATE(),1,10),'-','/') AS [Date]"},
      {"convert lower case, spaced", "select convert ( varchar ( 10 ) ,\r\ngetdate( ) , 111 ) as d",
       "select replace(substr(GETDATE(),1,10),'-','/') as d"},
      {"convert of another style stays", "SELECT CONVERT(VARCHAR(8),GETDATE(),112)", nullptr},
      {"convert in a value stays", "SELECT 'CONVERT(VARCHAR(10),GETDATE(),111)'", nullptr},
      // The numbering procedure
      {"generate number", "EXEC QUENLOR_GENERATE_NUMBER '01','001','STK','GRV'", "GEN{01|001|STK|GRV}"},
      {"generate number, any case and spacing, escapes", "exec quenlor_generate_number '01' , '001',\r\n'ST''K' ,''",
       "GEN{01|001|ST'K|}"},
      {"generate number with three arguments stays", "EXEC QUENLOR_GENERATE_NUMBER '01','001','STK'", nullptr},
      {"generate number with an unquoted argument stays", "EXEC QUENLOR_GENERATE_NUMBER 01,'001','STK','GRV'",
       nullptr},
      {"generate number with a fifth argument stays", "EXEC QUENLOR_GENERATE_NUMBER '1','2','3','4','5'", nullptr},
      {"another procedure stays", "EXEC OTHER_PROC '01','001','STK','GRV'", nullptr},
      // TRUNCATE TABLE
      {"truncate", "TRUNCATE TABLE WooProducts", "DELETE FROM WooProducts"},
      {"truncate lower case, brackets", "truncate\ttable [WooAttributes]", "DELETE FROM [WooAttributes]"},
      // IF EXISTS, in the spacing the statements are built with
      {"upsert, blanks inside the parentheses",
       "IF EXISTS ( SELECT [RecID] FROM STKBalance WITH (UPDLOCK, HOLDLOCK)  WHERE [CO] = '01'   AND [WH] = '1' ) "
       "UPDATE STKBalance SET [Onhand] = [Onhand] + '5' WHERE [CO] = '01'   AND [WH] = '1' "
       "ELSE INSERT INTO STKBalance ( [CO], [WH], [Onhand] ) VALUES ( '01','1','5')",
       "IF{SELECT [RecID] FROM STKBalance  WHERE [CO] = '01'   AND [WH] = '1'}"
       "THEN{UPDATE STKBalance SET [Onhand] = [Onhand] + '5' WHERE [CO] = '01'   AND [WH] = '1'}"
       "ELSE{INSERT INTO STKBalance ( [CO], [WH], [Onhand] ) VALUES ( '01','1','5')}"},
      {"upsert, no blanks around the parentheses",
       "IF EXISTS(SELECT [RecID] FROM POSVouchers WHERE [CO] = '01')UPDATE POSVouchers SET [A] = 'x' "
       "WHERE [CO] = '01' ELSE INSERT INTO POSVouchers ( [CO] ) VALUES ( '01')",
       "IF{SELECT [RecID] FROM POSVouchers WHERE [CO] = '01'}THEN{UPDATE POSVouchers SET [A] = 'x' "
       "WHERE [CO] = '01'}ELSE{INSERT INTO POSVouchers ( [CO] ) VALUES ( '01')}"},
      {"upsert, several blanks and a glued closing parenthesis",
       "IF EXISTS (   SELECT RECID FROM POSCHEQMST WHERE CO = '01' AND AMOUNT     = '5') UPDATE POSCHEQMST SET "
       "[Name] = 'n' WHERE CO = '01' AND AMOUNT     = '5' ELSE INSERT INTO POSCHEQMST ( [CO] ) VALUES ( '01')",
       "IF{SELECT RECID FROM POSCHEQMST WHERE CO = '01' AND AMOUNT     = '5'}THEN{UPDATE POSCHEQMST SET "
       "[Name] = 'n' WHERE CO = '01' AND AMOUNT     = '5'}ELSE{INSERT INTO POSCHEQMST ( [CO] ) VALUES ( '01')}"},
      {"upsert, every part on its own line",
       "IF EXISTS\r\n(\r\nSELECT 1 FROM t WHERE k = 'a'\r\n)\r\nUPDATE t SET v = 'b' WHERE k = 'a'\r\nELSE\r\n"
       "INSERT INTO t (k, v) VALUES ('a', 'b')",
       "IF{SELECT 1 FROM t WHERE k = 'a'}THEN{UPDATE t SET v = 'b' WHERE k = 'a'}"
       "ELSE{INSERT INTO t (k, v) VALUES ('a', 'b')}"},
      {"upsert, values holding ELSE, parentheses, semicolons, hints and quotes",
       "IF EXISTS ( SELECT [RecID] FROM t WHERE [K] = 'a(b' AND [N] = 'x) ELSE' ) UPDATE t SET "
       "[V] = 'X ELSE Y',[W] = 'c;d',[H] = 'WITH (NOLOCK)',[Q] = 'it''s ELSE',[ELSE] = ')' WHERE [K] = 'a(b'ELSE "
       "INSERT INTO t ( [K], [V] ) VALUES ( 'a(b','X ELSE Y')",
       "IF{SELECT [RecID] FROM t WHERE [K] = 'a(b' AND [N] = 'x) ELSE'}THEN{UPDATE t SET "
       "[V] = 'X ELSE Y',[W] = 'c;d',[H] = 'WITH (NOLOCK)',[Q] = 'it''s ELSE',[ELSE] = ')' WHERE [K] = 'a(b'}ELSE{"
       "INSERT INTO t ( [K], [V] ) VALUES ( 'a(b','X ELSE Y')}"},
      {"nested parentheses in the test",
       "IF EXISTS (SELECT 1 FROM t WHERE (a = '1' OR b = ')') AND c IN (SELECT c FROM u)) DELETE FROM t",
       "IF{SELECT 1 FROM t WHERE (a = '1' OR b = ')') AND c IN (SELECT c FROM u)}THEN{DELETE FROM t}"},
      {"a CASE's ELSE in the first branch",
       "IF EXISTS (SELECT 1 FROM t) UPDATE t SET v = CASE WHEN v > 0 THEN v ELSE 0 END ELSE INSERT INTO t (v) "
       "VALUES (0)",
       "IF{SELECT 1 FROM t}THEN{UPDATE t SET v = CASE WHEN v > 0 THEN v ELSE 0 END}ELSE{INSERT INTO t (v) VALUES (0)}"},
      {"branches translated in turn",
       "IF EXISTS (SELECT TOP 1 x FROM a WITH (NOLOCK)) TRUNCATE TABLE a ELSE IF EXISTS (SELECT 1 FROM b) "
       "EXEC QUENLOR_GENERATE_NUMBER 'a','b','c','d' ELSE UPDATE c SET d = CONVERT(VARCHAR(10),GETDATE(),111)",
       "IF{SELECT x FROM a LIMIT 1}THEN{DELETE FROM a}ELSE{IF{SELECT 1 FROM b}THEN{GEN{a|b|c|d}}"
       "ELSE{UPDATE c SET d = replace(substr(GETDATE(),1,10),'-','/')}}"},
      {"an ELSE pairs with the nearest IF",
       "IF EXISTS (SELECT 1 FROM a) IF EXISTS (SELECT 1 FROM b) DELETE FROM b ELSE DELETE FROM c ELSE DELETE FROM a",
       "IF{SELECT 1 FROM a}THEN{IF{SELECT 1 FROM b}THEN{DELETE FROM b}ELSE{DELETE FROM c}}ELSE{DELETE FROM a}"},
      {"IF NOT EXISTS stays", "IF NOT EXISTS (SELECT 1 FROM t) INSERT INTO t (a) VALUES ('1')", nullptr},
      {"unclosed test stays", "IF EXISTS (SELECT 1 FROM t WITH (NOLOCK) WHERE a = ')' UPDATE t SET a = '2'", nullptr},
      {"missing statement stays", "IF EXISTS (SELECT 1 FROM t)", nullptr},
      {"empty ELSE stays", "IF EXISTS (SELECT 1 FROM t) DELETE FROM t ELSE", nullptr},
      {"empty test stays", "IF EXISTS ( ) DELETE FROM t", nullptr},
      // Nothing to rewrite
      {"keywords only in values", "UPDATE t SET [Note] = 'x WITH (NOLOCK) TOP 5; ELSE TRUNCATE TABLE' WHERE [CO] = '01'",
       nullptr},
      {"a CASE in a query", "SELECT ROUND(SUM(CASE WHEN [DrCr]='D' THEN [Amount] ELSE 0 END),3) AS Debits FROM G", nullptr},
      {"names that only contain keywords", "SELECT [With], NoLock, TOPS FROM t", nullptr},
      {"IF and EXEC after the first word", "UPDATE t SET [IF] = 'EXEC', Stop = 1 WHERE IfCode = 'x'", nullptr},
      {"a keyword against a bracket is still found", "select top(2)[a] from t", "select [a] from t LIMIT 2"},
  };
  // Every case runs even after a failure; the name tags each message.
  for (const auto& c : cases) {
    // The returned Statement is kept so its kind can be checked separately from its rendering.
    const Statement st = Translate(c.in);
    // With no expected text the input itself is expected, which holds only for a Plain statement
    // whose SQL equals the input.
    EXPECT_EQ(Render(st), c.out ? c.out : c.in) << c.name;
    // The kind check applies only to unchanged cases. Rewritten ones are already fully pinned by
    // their rendered text.
    if (!c.out) {
      // This also requires the statement to come back as Plain rather than as an IF or numbering
      // node. That keeps an input such as an IF NOT EXISTS, or a numbering call with three or five
      // arguments, from being half-recognised.
      EXPECT_EQ(st.kind, Statement::Kind::Plain) << c.name;
    }
  }
}
