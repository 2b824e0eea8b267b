// The Qt window and the "System Error" dialog, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "QtUi.h"
#include "TfrmCMN001.h"
#include "TfrmQHO000.h"
#include "platform/Environment.h"
#include "support/ProgramFiles.h"
#include "support/ServerFixture.h"

namespace {

// Looks the name up as a label first, then as a push button. A missing widget returns a "<missing
// name>" text, so the expectation reports it instead of dereferencing null.
QString Text(QWidget* w, const char* name) {
  if (auto* l = w->findChild<QLabel*>(name)) return l->text();
  if (auto* b = w->findChild<QPushButton*>(name)) return b->text();
  return "<missing " + QString(name) + ">";
}

// The window is built but never shown or started, so it still holds its design-time placeholders
// such as "2222/22/22" and "999 secs".
TEST(MainWindow, DesignCaptionsAndTexts) {
  qshell::SvrContext ctx;
  TfrmQHO000 w(ctx, false);
  EXPECT_EQ(w.windowTitle(), "QUENLOR : Head Office Server");
  EXPECT_EQ(w.size(), QSize(376, 333));
  const std::pair<const char*, const char*> texts[] = {
      {"Label1", "Head Office Server"},
      {"lblBranch", "Branch"},
      {"lblSvrStarted", "Server Started at : 2222/22/22    xx:xx:xx"},
      {"lblBRConnected", "Last Connected to Branch : 2222/22/22    xx:xx:xx"},
      {"lblTriggers", "Triggers Processed : 00"},
      {"btnStart", " &Start"},
      {"btnStop", " &Stop"},
      {"btnClose", "  &Close "},
      {"StatusPanel0", "QHO000"},
      {"StatusPanel1", "Interval : 999 secs"},
      {"StatusPanel2", "Version : 9.9.9.1"},
  };
  for (const auto& [name, text] : texts) EXPECT_EQ(Text(&w, name), text) << name;
  const int widths[] = {70, 180, 120};
  // Maximum widths of status panels 0, 1 and 2, in that order.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(w.StatusPanels[i]->maximumWidth(), widths[i]);
  EXPECT_TRUE(w.lblBranch->font().bold());
  EXPECT_TRUE(w.memNotes->isReadOnly());
  EXPECT_EQ(w.memNotes->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_TRUE(w.btnStart->isEnabled());
  EXPECT_TRUE(w.btnStop->isEnabled());
  EXPECT_TRUE(w.btnClose->isEnabled());
  EXPECT_FALSE(w.MainTimer.isActive());
}

// The cap is checked before each append. 2000 and 2001 lines are both kept; only the 2002nd append
// finds more than 2000 lines, empties the memo and leaves itself as the only line.
TEST(MainWindow, MemoIsEmptiedOnceItHoldsMoreThan2000Lines) {
  qshell::SvrContext ctx;
  TfrmQHO000 w(ctx, false);
  for (int i = 1; i <= 2000; ++i) w.AppendMemoLine(QString("line %1").arg(i));
  EXPECT_EQ(w.MemoLines(), 2000);
  w.AppendMemoLine("line 2001");
  EXPECT_EQ(w.MemoLines(), 2001);
  w.AppendMemoLine("line 2002");
  EXPECT_EQ(w.MemoLines(), 1);
  EXPECT_EQ(w.memNotes->toPlainText(), "line 2002");
}

// QtServerTimer keeps its own enabled flag. With interval 0 it reports Enabled but leaves the
// QTimer stopped. A later nonzero interval starts it only while enabled.
TEST(MainWindow, TimerWithIntervalZeroNeverRuns) {
  QTimer t;
  QtServerTimer timer(t);
  timer.SetInterval(0);
  timer.SetEnabled(true);
  EXPECT_TRUE(timer.Enabled());
  EXPECT_FALSE(t.isActive());
  timer.SetInterval(5000);
  EXPECT_TRUE(t.isActive());
  EXPECT_EQ(t.interval(), 5000);
  timer.SetEnabled(false);
  EXPECT_FALSE(t.isActive());
  timer.SetInterval(1000);
  EXPECT_FALSE(t.isActive());
}

TEST(ErrorDialog, ShowsItsFieldsAndEnterClosesIt) {
  // One pass presses Return on the default button, the other presses keypad Enter inside the memo;
  // both must accept the dialog.
  for (const bool focusOnMemo : {false, true}) {
    TfrmCMN001 dlg;
    dlg.xErrorNo = "QHO000-012";
    // The "\r" and the "\r\n" each split a line, so the memo must show three blocks.
    dlg.xMessage = "SQL Error on Table: SysBranch :-\rno such table\r\nline three";
    dlg.xPrgName = "QHO000";
    dlg.xRoutine = "GetBranchNames";
    // Before show the labels still hold their design placeholders; the x fields reach the labels
    // only when the dialog is shown.
    EXPECT_EQ(dlg.lblErrorNo->text(), "999999");
    EXPECT_EQ(dlg.lblRoutine->text(), "Routine Name");
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.windowTitle(), "System Error");
    EXPECT_EQ(dlg.lblErrorNo->text(), "QHO000-012");
    EXPECT_EQ(dlg.lblPrgName->text(), "QHO000");
    EXPECT_EQ(dlg.lblRoutine->text(), "GetBranchNames");
    EXPECT_EQ(dlg.edMessage->document()->blockCount(), 3);
    EXPECT_TRUE(dlg.edMessage->isReadOnly());
    EXPECT_TRUE(dlg.btnClose->isDefault());
    EXPECT_EQ(dlg.btnClose->text(), "Press [ENTER] to Close");
    if (const char* shots = std::getenv("QUENLOR_SCREENSHOT_DIR"))
      dlg.grab().save(QString(shots) + "/TfrmCMN001.png");
    QWidget* target = focusOnMemo ? static_cast<QWidget*>(dlg.edMessage) : dlg.btnClose;
    target->setFocus();
    QTest::keyClick(target, focusOnMemo ? Qt::Key_Enter : Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible()) << "focus on memo: " << focusOnMemo;
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
  }
}

// The program's files in a temp folder, the window bound to the server logic.
class Program : public ::testing::Test {
 protected:
  Program() {
    qtest::MakeCommonAndConfig(f.dir, 5);
    // The folder made by MakeCommonAndConfig is found through this variable. The destructor
    // removes it so later tests do not inherit it.
    setenv("QUENLOR_CONFIG_DIR", f.dir.Path().c_str(), 1);
  }
  ~Program() override { unsetenv("QUENLOR_CONFIG_DIR"); }

  // Shows the window and waits for its start-up to end.
  void Start(TfrmQHO000& w, std::vector<std::string> args) {
    // The program name goes first, so args read like argv.
    args.insert(args.begin(), "quenlor-hq");
    w.SetCommandLine(args, f.dir.File("quenlor-hq"));
    // The spy is connected before show() because showing starts the start-up, which could
    // otherwise finish unseen.
    QSignalSpy finished(&w, &TfrmQHO000::StartupFinished);
    w.show();
    ASSERT_TRUE(finished.wait(30000));
  }

  qtest::ServerFixture f;
};

TEST_F(Program, WindowShowsTheRunningServer) {
  const auto id = f.AddTrigger("ZZZZZZ");
  TfrmQHO000 w(f.ctx, true);
  // f.ctx.Ui is set before Start so that dialogs raised during start-up go through this QtUi.
  QtUi ui(w, true);
  f.ctx.Ui = &ui;
  Start(w, {"01", "001", "AUTO"});
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.lblBranch->text(), "Main");
  EXPECT_EQ(w.StatusPanels[1]->text(), "Interval: 5 Seconds");
  EXPECT_EQ(w.StatusPanels[2]->text(), QString::fromStdString(qplat::CompiledVersion()));
  EXPECT_EQ(w.lblSvrStarted->text(), "Server Started at : 2024/03/07  -  09:05:03");
  // While the server runs, Start and Close are disabled; Stop must be pressed first.
  EXPECT_FALSE(w.btnStart->isEnabled());
  EXPECT_FALSE(w.btnClose->isEnabled());
  EXPECT_TRUE(w.MainTimer.isActive());
  EXPECT_EQ(w.MainTimer.interval(), 1000);

  // The cycle is run directly instead of waiting for the timer. The "ZZZZZZ" trigger ends with
  // status "9".
  w.Form().MainTimerTimer();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(w.lblTriggers->text(), "Triggers Processed : 1");
  EXPECT_EQ(w.lblBRConnected->text(), "Last Connected to Branch : 2024/03/07  -  09:05:03");
  EXPECT_TRUE(w.memNotes->toPlainText().contains("[2024/03/07-09:05:03] Login to System....DONE"));
  // The 1000 ms start-up interval gives way to 5000 ms after the first cycle.
  EXPECT_EQ(w.MainTimer.interval(), 5000);

  QTest::mouseClick(w.btnStop, Qt::LeftButton);
  EXPECT_FALSE(w.MainTimer.isActive());
  EXPECT_TRUE(w.btnStart->isEnabled());

  // One look at the layout: the PNG goes to $QUENLOR_SCREENSHOT_DIR when set.
  const char* shots = std::getenv("QUENLOR_SCREENSHOT_DIR");
  const QString png = QString::fromStdString(shots ? std::string(shots) + "/TfrmQHO000.png" : f.dir.File("w.png"));
  const QPixmap shot = w.grab();
  EXPECT_EQ(shot.size(), w.size());
  EXPECT_TRUE(shot.save(png));

  // Close hides the window, drops the common connection and leaves exit code 0.
  QTest::mouseClick(w.btnClose, Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(f.ctx.vData.QuenlorCommon.Connected());
  EXPECT_EQ(w.ExitCode(), 0);
}

// Counts the paints a widget gets.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    // Returns false, so each paint still reaches the viewport and is only counted.
    return false;
  }
  int paints = 0;
};

// A log burst as the server writes it: stamped lines, some holding line breaks
// (a message with CR or CR LF shows as several memo lines), a few empty.
QString BurstLine(int i) {
  // 97 × 211 is larger than 4500, so no burst line is both a three-line error and an empty line.
  if (i % 97 == 0) return QString("[2024/03/07-09:05:03] Error %1\rsecond line\r\nthird line").arg(i);
  if (i % 211 == 0) return "";
  return QString("[2024/03/07-09:05:03] line %1").arg(i);
}

// w is shown and batches its repaints. reference is never shown and applies every line at once.
// The two must agree on the line count after every line.
TEST_F(Program, MemoOnScreenShowsABurstOfLinesWithoutAPaintALine) {
  TfrmQHO000 w(f.ctx, false);
  QtUi ui(w, false);
  f.ctx.Ui = &ui;
  Start(w, {"01", "001"});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // Never shown: it takes every line at once, as the memo always did.
  qshell::SvrContext refCtx;
  TfrmQHO000 reference(refCtx, false);
  w.FlushMemo();
  // Splitting an empty text yields one empty string, which would give reference a stray line.
  if (!w.memNotes->document()->isEmpty())
    for (const QString& line : w.memNotes->toPlainText().split('\n')) reference.AppendMemoLine(line);
  QCoreApplication::processEvents();
  // Installed only after the start-up lines have been drawn, so only burst paints are counted.
  PaintCounter counter(w.memNotes->viewport());
  QElapsedTimer clock;
  clock.start();
  // Past the 2,000-line cap twice, letting events run after every line as the
  // log does, so a memo that repainted per line would paint thousands of times.
  const int kLines = 4500;
  for (int i = 1; i <= kLines; ++i) {
    w.AppendMemoLine(BurstLine(i));
    reference.AppendMemoLine(BurstLine(i));
    QCoreApplication::processEvents();
    // MemoLines must count lines still waiting to be shown, or the cap would fall at a different
    // line than in reference.
    ASSERT_EQ(w.MemoLines(), reference.MemoLines()) << "after line " << i;
  }
  // At most one memo update each quarter of a second, each a paint or two.
  const qint64 updates = clock.elapsed() / 250 + 1;
  EXPECT_LE(counter.paints, 2 * updates) << "in " << clock.elapsed() << " ms";

  w.FlushMemo();
  EXPECT_EQ(w.memNotes->toPlainText(), reference.memNotes->toPlainText());
  EXPECT_EQ(w.memNotes->document()->blockCount(), w.MemoLines());
  // The cap leaves at most 2001 lines: 2000 plus the line that would trigger the next clearing.
  EXPECT_LE(w.MemoLines(), 2001);
  // The view follows the end of the log.
  QCoreApplication::processEvents();
  EXPECT_EQ(w.memNotes->verticalScrollBar()->value(), w.memNotes->verticalScrollBar()->maximum());

  // A lone line shows by itself within the update interval, and is painted.
  const int paintsBefore = counter.paints;
  w.AppendMemoLine("[2024/03/07-09:05:04] last line");
  // A single line waits for the next memo update instead of showing at once.
  EXPECT_FALSE(w.memNotes->toPlainText().endsWith("last line"));
  QTRY_VERIFY_WITH_TIMEOUT(w.memNotes->toPlainText().endsWith("last line"), 5000);
  QTRY_VERIFY_WITH_TIMEOUT(counter.paints > paintsBefore, 5000);
}

TEST_F(Program, RefreshShowsTheWaitingLogLinesWithTheLabels) {
  TfrmQHO000 w(f.ctx, false);
  QtUi ui(w, false);
  f.ctx.Ui = &ui;
  Start(w, {"01", "001"});
  ASSERT_TRUE(w.isVisible());
  w.AppendMemoLine("[2024/03/07-09:05:03] Connected...");
  EXPECT_FALSE(w.memNotes->toPlainText().endsWith("Connected..."));
  qserver::MainFormTexts texts;
  texts.lblTriggers = "Triggers Processed : 7";
  w.Refresh(texts);
  EXPECT_EQ(w.lblTriggers->text(), "Triggers Processed : 7");
  // The second form covers a memo that held nothing before this line.
  EXPECT_TRUE(w.memNotes->toPlainText().endsWith("\n[2024/03/07-09:05:03] Connected...") ||
              w.memNotes->toPlainText() == "[2024/03/07-09:05:03] Connected...");
}

// Lower-case "auto" ends the same way as no third argument, with exit code 2.
TEST_F(Program, HeadlessStartUpThatLeavesTheServerUnstartedEndsTheProgram) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  } cases[] = {
      {{"01", "001"}, 2},           // no one can press Start
      {{"01", "001", "auto"}, 2},   //
      {{"01"}, 1},                  // "QHO000-002" closes
  };
  for (const auto& c : cases) {
    TfrmQHO000 w(f.ctx, true);
    QtUi ui(w, true);
    f.ctx.Ui = &ui;
    Start(w, c.args);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.ExitCode(), c.exitCode);
  }
}

TEST_F(Program, HeadlessDialogsGoToTheLogWithoutWaiting) {
  // With no SYSUser rows, GetSystemUser fails with QHO000-013 during the cycle.
  f.Hq("DELETE FROM SYSUser");
  TfrmQHO000 w(f.ctx, true);
  QtUi ui(w, true);
  f.ctx.Ui = &ui;
  Start(w, {"01", "001", "AUTO"});
  w.Form().MainTimerTimer();
  EXPECT_TRUE(w.memNotes->toPlainText().contains(
      "System Error QHO000-013 [QHO000 - GetSystemUser] No Default Cash Account Listed for SYSTEM User"));
  // Retrying, not halted.
  EXPECT_TRUE(w.MainTimer.isActive());
  // The error is only logged: the timer keeps running, so the next cycle tries again.
  EXPECT_EQ(w.Form().State(), qserver::ServerState::Running);
  w.close();
}

}  // namespace

int main(int argc, char** argv) {
  // Must be set before QApplication is built, because the platform plugin is chosen then; it lets
  // every window test run without a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
