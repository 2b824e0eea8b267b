/*
 * Builds the System Error dialog in code: a critical icon, a read-only message memo, a grid of
 * error number, program and routine, a close button, and a status bar with two empty panels. The
 * caller sets the x fields. Each show copies them into the widgets through FormShow, centres the
 * dialog and focuses the button. Both the button and the Enter action end it through accept.
 */
#include "TfrmCMN001.h"

#include <QAction>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

QString DisplayText(const QString& text) {
  QString t = text;
  // CR LF is replaced first, so "a\r\nb" becomes "a\nb". Replacing lone CR first would give
  // "a\n\nb".
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QChar('\r'), QChar('\n'));
  return t;
}

TfrmCMN001::TfrmCMN001(QWidget* parent) : QDialog(parent) {
  setObjectName("frmCMN001");
  setWindowTitle("System Error");
  setModal(true);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  resize(565, 239);

  auto* image = new QLabel(this);
  image->setObjectName("Image1");
  image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(64, 64));
  image->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  image->setFixedWidth(90);

  QFont bold = font();
  bold.setBold(true);

  edMessage = new QPlainTextEdit(this);
  edMessage->setObjectName("edMessage");
  edMessage->setReadOnly(true);
  edMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edMessage->setFont(bold);

  auto valueLabel = [&](const char* name, const QString& text) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    l->setFont(bold);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
  };
  // These are placeholder texts; FormShow overwrites them on each show.
  lblErrorNo = valueLabel("lblErrorNo", "999999");
  lblPrgName = valueLabel("lblPrgName", "CMN001");
  lblRoutine = valueLabel("lblRoutine", "Routine Name");

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Error Number :", this), 0, 0);
  grid->addWidget(lblErrorNo, 0, 1);
  grid->addWidget(new QLabel("Program Name :", this), 1, 0);
  grid->addWidget(lblPrgName, 1, 1);
  grid->addWidget(new QLabel("Routine :", this), 2, 0);
  grid->addWidget(lblRoutine, 2, 1);
  grid->setColumnStretch(1, 1);

  btnClose = new QPushButton("Press [ENTER] to Close", this);
  btnClose->setObjectName("btnClose");
  // As the default button, it takes Enter when the focused widget does not use the key.
  btnClose->setDefault(true);
  btnClose->setAutoDefault(true);
  connect(btnClose, &QPushButton::clicked, this, &TfrmCMN001::btnCloseClick);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnClose);

  auto* text = new QVBoxLayout;
  text->addWidget(edMessage, 1);
  text->addLayout(grid);
  text->addLayout(buttons);

  auto* body = new QHBoxLayout;
  body->addWidget(image);
  body->addLayout(text, 1);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(false);
  for (int i = 0; i < 2; ++i) {
    auto* panel = new QLabel(this);
    // Two text-less panels, at least 120 and 200 pixels wide.
    panel->setMinimumWidth(i == 0 ? 120 : 200);
    StatusBar1->addWidget(panel);
  }

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(8, 8, 8, 0);
  root->addLayout(body, 1);
  root->addWidget(StatusBar1);

  // Enter closes the dialog wherever the focus is, the message memo included.
  acClose = new QAction("Close", this);
  acClose->setObjectName("acClose");
  // Return is the main keyboard key; Enter is the keypad key.
  acClose->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  // The shortcut works anywhere in the dialog's window, not only while the button has focus.
  acClose->setShortcutContext(Qt::WindowShortcut);
  connect(acClose, &QAction::triggered, this, &TfrmCMN001::btnCloseClick);
  addAction(acClose);
}

void TfrmCMN001::showEvent(QShowEvent* event) {
  // The x fields are copied before Qt's own show handling, so the first paint already shows them.
  FormShow();
  // Top-left is the available area's centre minus the dialog's centre. For a 1920x1040 area and a
  // 565x239 dialog: (959,519) - (282,119) = (677,400).
  if (auto* s = screen()) move(s->availableGeometry().center() - rect().center());
  // The button has focus, so Enter presses it even before the action sees the key.
  btnClose->setFocus();
  QDialog::showEvent(event);
}

// Runs on every show, so x fields changed between two exec calls appear.
void TfrmCMN001::FormShow() {
  edMessage->setPlainText(DisplayText(xMessage));
  lblErrorNo->setText(xErrorNo);
  lblPrgName->setText(xPrgName);
  lblRoutine->setText(xRoutine);
}

void TfrmCMN001::btnCloseClick() { accept(); }
