// The look-up of documents whose numbers cut alike: its T-SQL text (SQL
// Server reads "[" in a LIKE pattern as a set, so it is escaped with the
// other special characters) and the comparison of what it returns.
#include <gtest/gtest.h>

#include "records/DocNoCut.h"
#include "records/vtDocDetails.h"
#include "records/vtStkTxan.h"

TEST(DocNoCut, TheNarrowestWidthOfTheRecordsGiven) {
  EXPECT_EQ((qrec::NarrowestDocNo<qrec::TStkTxan>()), 20);
  EXPECT_EQ((qrec::NarrowestDocNo<qrec::TStkTxan, qrec::TDocDetails>()), 15);
}

TEST(DocNoCut, CandidatesAreReadOnlyForNumbersAtLeastAsLongAsTheWidth) {
  const struct {
    const char* docNo;
    const char* sql;  // "" when no other number can share the cut
  } cases[] = {
      {"ABC", ""},
      {"ABCD", "SELECT [DocNo] FROM DOCHeader WITH (NOLOCK) WHERE [CO] = '01'   AND [DocNo] LIKE 'ABCD%' ESCAPE '!'"},
      {"ABCDEF", "SELECT [DocNo] FROM DOCHeader WITH (NOLOCK) WHERE [CO] = '01'   AND [DocNo] LIKE 'ABCD%' ESCAPE '!'"},
      {"A%_[", "SELECT [DocNo] FROM DOCHeader WITH (NOLOCK) WHERE [CO] = '01'   AND [DocNo] LIKE 'A!%!_![%' ESCAPE '!'"},
      {"]!'x", "SELECT [DocNo] FROM DOCHeader WITH (NOLOCK) WHERE [CO] = '01'   AND [DocNo] LIKE '!]!!''x%' ESCAPE '!'"},
      {"\xC3\xA9t\xC3\xA9s", "SELECT [DocNo] FROM DOCHeader WITH (NOLOCK) WHERE [CO] = '01'   AND [DocNo] LIKE "
                             "'\xC3\xA9t\xC3\xA9s%' ESCAPE '!'"},  // four characters, not six bytes
      {"\xC3\xA9t\xC3\xA9", ""},
      // A cut ending in blanks is the key of the shorter number too.
      {"AB  X", "SELECT [DocNo] FROM DOCHeader WITH (NOLOCK) WHERE [CO] = '01'   AND [DocNo] LIKE 'AB%' ESCAPE '!'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.docNo);
    EXPECT_EQ(qrec::DocNoCutCandidates("DOCHeader", " WHERE [CO] = '01'", c.docNo, 4), c.sql);
  }
  EXPECT_EQ(qrec::DocNoCutCandidates("DOCHeader", " WHERE [CO] = '01'", "ABCDEF", 0), "");
}

TEST(DocNoCut, AnotherNumberSharesTheCutWhenItDiffersButCutsAlike) {
  const auto read = [](std::vector<std::string> numbers) {
    std::vector<std::vector<qdb::Value>> rows;
    for (auto& n : numbers) rows.push_back({qdb::Value{std::move(n)}});
    return qdb::ResultSet({"DocNo"}, std::move(rows));
  };
  const struct {
    std::vector<std::string> stored;
    const char* clash;
  } cases[] = {
      {{}, ""},
      {{"ABCDEF"}, ""},               // the document itself
      {{"abcdef  "}, ""},             // itself, as the database compares keys
      {{"ABCDEF", "ABCDXY"}, "ABCDXY"},
      {{"ABCD"}, "ABCD"},             // a number that is the cut itself
      {{"abcdz"}, "abcdz"},
      {{"ABCXYZ"}, ""},               // a LIKE false alarm (no escape read) is no clash
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clash);
    auto rs = read(c.stored);
    EXPECT_EQ(qrec::DocNoSharingCut(rs, "ABCDEF", 4), c.clash);
  }
}
