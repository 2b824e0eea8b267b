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
#include <iostream>

#include "TfrmCMN001.h"

void QtServerTimer::SetInterval(int64_t ms) {
  interval_ = ms;
  if (enabled_) Apply();
}

void QtServerTimer::SetEnabled(bool armed) {
  enabled_ = armed;
  Apply();
}

void QtServerTimer::Apply() {
  if (enabled_ && interval_ > 0)
    timer_.start(static_cast<int>(std::min<int64_t>(interval_, INT32_MAX)));
  else
    timer_.stop();
}

// No exception may cross the event loop: what the logic did not handle goes to
// the default error box, as any raised error does.
template <class Fn>
void TfrmQHO000::Guarded(Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    if (ctx_.Ui) ctx_.Ui->ShowDefaultError(e.what());
  }
}

TfrmQHO000::TfrmQHO000(qshell::SvrContext& ctx, bool headless, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), headless_(headless), timer_(MainTimer), form_(ctx, timer_, *this) {
  setObjectName("frmQHO000");
  setWindowTitle("QUENLOR : Head Office Server");
  resize(376, 333);

  auto* central = new QWidget(this);
  setCentralWidget(central);

  // Header panel
  pnlMain = new QFrame(central);
  pnlMain->setObjectName("pnlMain");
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

  // Run labels and buttons
  auto* group = new QGroupBox(central);
  group->setObjectName("GroupBox1");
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
  const char* panelTexts[3] = {"QHO000", "Interval : 999 secs", "Version : 9.9.9.1"};
  const int panelWidths[3] = {70, 180, 120};
  for (int i = 0; i < 3; ++i) {
    StatusPanels[i] = new QLabel(panelTexts[i], this);
    StatusPanels[i]->setObjectName(QString("StatusPanel%1").arg(i));
    StatusPanels[i]->setFixedWidth(panelWidths[i]);
    statusBar()->addWidget(StatusPanels[i]);
  }

  connect(btnStart, &QPushButton::clicked, this, [this] { Guarded([this] { form_.btnStartClick(); }); });
  connect(btnStop, &QPushButton::clicked, this, [this] { Guarded([this] { form_.btnStopClick(); }); });
  connect(btnClose, &QPushButton::clicked, this, [this] { Guarded([this] { form_.btnCloseClick(); }); });
  connect(&MainTimer, &QTimer::timeout, this, [this] { Guarded([this] { form_.MainTimerTimer(); }); });

  form_.SetRetryOnHalt(headless_);
}

void TfrmQHO000::SetCommandLine(std::vector<std::string> args, std::string exePath) {
  args_ = std::move(args);
  exePath_ = std::move(exePath);
}

void TfrmQHO000::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  if (auto* s = screen()) move(s->availableGeometry().center() - rect().center());
  // The start-up runs inside the message loop, with the window on screen.
  QMetaObject::invokeMethod(this, [this] { FormShow(); }, Qt::QueuedConnection);
}

void TfrmQHO000::FormShow() {
  qshell::StartupResult result = qshell::StartupResult::Unstarted;
  Guarded([&] { result = form_.FormShow(args_, exePath_); });
  if (result == qshell::StartupResult::Closed) {
    exitCode_ = 1;
  } else if (headless_ && isVisible() && form_.State() == qshell::ServerState::Idle) {
    // No one can press Start on a server without a display.
    std::cerr << (result == qshell::StartupResult::Ready
                      ? "Server not started: start it with AUTO as the third argument"
                      : "Server not started: the start-up ended early")
              << std::endl;
    exitCode_ = 2;
    close();
  }
  emit StartupFinished();
}

void TfrmQHO000::closeEvent(QCloseEvent* event) {
  // During the start-up or a tick the window closes when it ends.
  if (!form_.QueryClose()) {
    event->ignore();
    return;
  }
  form_.FormClose();
  event->accept();
}

void TfrmQHO000::Refresh(const qshell::MainFormTexts& t) {
  lblBranch->setText(QString::fromStdString(t.lblBranch));
  lblSvrStarted->setText(QString::fromStdString(t.lblSvrStarted));
  lblBRConnected->setText(QString::fromStdString(t.lblBRConnected));
  lblTriggers->setText(QString::fromStdString(t.lblTriggers));
  for (int i = 0; i < 3; ++i) StatusPanels[i]->setText(QString::fromStdString(t.StatusPanels[static_cast<size_t>(i)]));
  btnStart->setEnabled(t.btnStartEnabled);
  btnClose->setEnabled(t.btnCloseEnabled);
}

void TfrmQHO000::ProcessMessages() { QCoreApplication::processEvents(); }

void TfrmQHO000::CloseWindow() { close(); }

int TfrmQHO000::MemoLines() const {
  const QTextDocument* doc = memNotes->document();
  return doc->isEmpty() ? 0 : doc->blockCount();
}

void TfrmQHO000::AppendMemoLine(const QString& line) {
  if (MemoLines() > 2000) memNotes->clear();
  memNotes->appendPlainText(DisplayText(line));
}
