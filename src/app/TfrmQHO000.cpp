/*
 * Builds the head-office main window in code and binds it to the ServerHost it owns. The buttons
 * call ServerForm through the host's Guarded. The host updates the labels through Refresh and
 * closes the window through CloseWindow, and closeEvent asks back through TryClose. Log lines wait
 * in memoPending_ and reach memNotes in one append: on a 250 ms single-shot timer, on each
 * Refresh, or at once while the memo is hidden. A line count clears the memo once it passes 2000.
 * The first show centres the window and starts the start-up sequence.
 */
#include "TfrmQHO000.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

#include "TfrmCMN001.h"

TfrmQHO000::TfrmQHO000(qshell::SvrContext& ctx, bool headless, QWidget* parent)
    : QMainWindow(parent), host_(ctx, headless), MainTimer(host_.MainTimer) {
  // From here on, the host sends Refresh and CloseWindow to this window.
  host_.SetDisplay(this);
  setObjectName("frmQHO000");
  setWindowTitle("QUENLOR : Head Office Server");
  resize(376, 333);

  auto* central = new QWidget(this);
  setCentralWidget(central);

  // Header panel
  pnlMain = new QFrame(central);
  pnlMain->setObjectName("pnlMain");
  // pnlMain is held as a QWidget, but it was created as a QFrame, so the cast reaches the frame
  // settings.
  static_cast<QFrame*>(pnlMain)->setFrameShape(QFrame::StyledPanel);
  pnlMain->setAutoFillBackground(true);
  QPalette headerPal = pnlMain->palette();
  headerPal.setColor(QPalette::Window, QColor(0x1f, 0x3a, 0x5f));
  headerPal.setColor(QPalette::WindowText, Qt::white);
  pnlMain->setPalette(headerPal);
  auto* image = new QLabel(pnlMain);
  image->setObjectName("Image1");
  image->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(40, 40));
  Label1 = new QLabel("Head Office Server", pnlMain);
  Label1->setObjectName("Label1");
  lblBranch = new QLabel("Branch", pnlMain);
  lblBranch->setObjectName("lblBranch");
  QFont big = lblBranch->font();
  // The branch name is 1.6 times the default size, for example 9 pt becomes 14.4 pt.
  big.setPointSizeF(big.pointSizeF() * 1.6);
  big.setBold(true);
  lblBranch->setFont(big);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  titles->addWidget(Label1);
  titles->addWidget(lblBranch);
  auto* header = new QHBoxLayout(pnlMain);
  header->setContentsMargins(8, 6, 8, 6);
  header->addWidget(image);
  header->addSpacing(6);
  header->addLayout(titles, 1);

  // The log
  memNotes = new QPlainTextEdit(central);
  memNotes->setObjectName("memNotes");
  memNotes->setReadOnly(true);
  memNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memNotes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A read-only log has nothing to undo; the record of every insert would only grow.
  memNotes->document()->setUndoRedoEnabled(false);
  // Single shot, and not restarted by later lines: a burst is shown at most about 250 ms after its
  // first line.
  memoTimer_.setSingleShot(true);
  memoTimer_.setInterval(250);
  connect(&memoTimer_, &QTimer::timeout, this, [this] { FlushMemo(); });

  // Run labels and buttons
  auto* group = new QGroupBox(central);
  group->setObjectName("GroupBox1");
  // These label texts are placeholders until the first Refresh.
  lblSvrStarted = new QLabel("Server Started at : 2222/22/22    xx:xx:xx", group);
  lblSvrStarted->setObjectName("lblSvrStarted");
  lblBRConnected = new QLabel("Last Connected to Branch : 2222/22/22    xx:xx:xx", group);
  lblBRConnected->setObjectName("lblBRConnected");
  lblTriggers = new QLabel("Triggers Processed : 00", group);
  lblTriggers->setObjectName("lblTriggers");
  auto* labels = new QVBoxLayout(group);
  labels->setContentsMargins(8, 4, 8, 4);
  labels->setSpacing(2);
  labels->addWidget(lblSvrStarted);
  labels->addWidget(lblBRConnected);
  labels->addWidget(lblTriggers);

  btnStart = new QPushButton(" &Start", central);
  btnStart->setObjectName("btnStart");
  btnStart->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  btnStop = new QPushButton(" &Stop", central);
  btnStop->setObjectName("btnStop");
  btnStop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
  btnClose = new QPushButton("  &Close ", central);
  btnClose->setObjectName("btnClose");
  btnClose->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnStart);
  buttons->addWidget(btnStop);
  buttons->addWidget(btnClose);

  auto* root = new QVBoxLayout(central);
  root->setContentsMargins(0, 0, 0, 4);
  root->setSpacing(4);
  root->addWidget(pnlMain);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(6, 0, 6, 0);
  body->addWidget(memNotes, 1);
  body->addWidget(group);
  body->addLayout(buttons);
  root->addLayout(body, 1);

  // Status bar: form code, interval, version
  statusBar()->setObjectName("StatusBar1");
  statusBar()->setSizeGripEnabled(false);
  // The status texts are also placeholders, replaced by the StatusPanels texts on each Refresh.
  const char* panelTexts[3] = {"QHO000", "Interval : 999 secs", "Version : 9.9.9.1"};
  const int panelWidths[3] = {70, 180, 120};
  for (int i = 0; i < 3; ++i) {
    StatusPanels[i] = new QLabel(panelTexts[i], this);
    StatusPanels[i]->setObjectName(QString("StatusPanel%1").arg(i));
    StatusPanels[i]->setFixedWidth(panelWidths[i]);
    statusBar()->addWidget(StatusPanels[i]);
  }

  auto& form = host_.Form();
  // form lives inside host_, a member of this window, so the reference stays valid for as long as
  // the connections can fire.
  connect(btnStart, &QPushButton::clicked, this, [this, &form] { host_.Guarded([&form] { form.btnStartClick(); }); });
  connect(btnStop, &QPushButton::clicked, this, [this, &form] { host_.Guarded([&form] { form.btnStopClick(); }); });
  connect(btnClose, &QPushButton::clicked, this, [this, &form] { host_.Guarded([&form] { form.btnCloseClick(); }); });
  // The host's StartupFinished is passed on as this window's own signal.
  connect(&host_, &ServerHost::StartupFinished, this, &TfrmQHO000::StartupFinished);
}

void TfrmQHO000::SetCommandLine(std::vector<std::string> args, std::string exePath) {
  host_.SetCommandLine(std::move(args), std::move(exePath));
}

void TfrmQHO000::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // showEvent comes again after a hide and show. shown_ makes the centring and the start-up happen
  // only once.
  if (shown_) return;
  shown_ = true;
  if (auto* s = screen()) move(s->availableGeometry().center() - rect().center());
  // The start-up runs inside the message loop, with the window on screen.
  host_.Start();
}

void TfrmQHO000::closeEvent(QCloseEvent* event) {
  // During the start-up or a tick the window closes when it ends.
  if (!host_.TryClose()) {
    // Ignoring the close keeps the window open; the close is not remembered here.
    event->ignore();
    return;
  }
  event->accept();
}

void TfrmQHO000::Refresh(const qserver::MainFormTexts& t) {
  lblBranch->setText(QString::fromStdString(t.lblBranch));
  lblSvrStarted->setText(QString::fromStdString(t.lblSvrStarted));
  lblBRConnected->setText(QString::fromStdString(t.lblBRConnected));
  lblTriggers->setText(QString::fromStdString(t.lblTriggers));
  // The three panels take texts 0 to 2 in order.
  for (int i = 0; i < 3; ++i) StatusPanels[i]->setText(QString::fromStdString(t.StatusPanels[static_cast<size_t>(i)]));
  btnStart->setEnabled(t.btnStartEnabled);
  btnClose->setEnabled(t.btnCloseEnabled);
  // The log catches up with the labels.
  FlushMemo();
}

void TfrmQHO000::ProcessMessages() { QCoreApplication::processEvents(); }

void TfrmQHO000::CloseWindow() { close(); }

int TfrmQHO000::MemoLines() const { return memoLines_; }

void TfrmQHO000::AppendMemoLine(const QString& line) {
  // Past 2000 the clear is deferred. Waiting lines are dropped, the count restarts at 0, and
  // FlushMemo empties the widget before it appends.
  if (memoLines_ > 2000) {
    memoPending_.clear();
    memoClear_ = true;
    memoLines_ = 0;
  }
  QString text = DisplayText(line);
  // As the memo counts them: an empty memo stays empty for an empty line, and
  // each line break starts a line of its own.
  if (memoLines_ > 0 || !text.isEmpty())
    memoLines_ += 1 + static_cast<int>(text.count(QChar('\n')) + text.count(QChar::ParagraphSeparator));
  memoPending_.append(std::move(text));
  // A memo that is not on screen has nothing to paint and takes the line now.
  if (!memNotes->isVisible()) FlushMemo();
  else if (!memoTimer_.isActive()) memoTimer_.start();
}

void TfrmQHO000::FlushMemo() {
  // Everything waiting is written now, so a pending timer would have nothing left to do.
  memoTimer_.stop();
  if (memoClear_) memNotes->clear();
  // Lines that leave an empty memo empty, as each alone would have.
  qsizetype skip = 0;
  if (memNotes->document()->isEmpty())
    while (skip < memoPending_.size() && memoPending_[skip].isEmpty()) ++skip;
  // All waiting lines go in one append, joined by LF, so the memo is laid out once per flush.
  if (skip < memoPending_.size()) memNotes->appendPlainText(memoPending_.mid(skip).join(QChar('\n')));
  memoPending_.clear();
  // Reset only after the clear and append, so one clear request empties the widget exactly once.
  memoClear_ = false;
}
