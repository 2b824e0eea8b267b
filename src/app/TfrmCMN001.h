#pragma once
// The modal "System Error" dialog: error number, message, reporting program and
// routine; Enter closes it.
#include <QDialog>
#include <QString>

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

class TfrmCMN001 : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmCMN001(QWidget* parent = nullptr);

  // Set by the caller before the dialog is shown.
  QString xErrorNo, xMessage, xPrgName, xRoutine;

  QPlainTextEdit* edMessage = nullptr;
  QLabel* lblErrorNo = nullptr;
  QLabel* lblPrgName = nullptr;
  QLabel* lblRoutine = nullptr;
  QPushButton* btnClose = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QAction* acClose = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private slots:
  void btnCloseClick();

 private:
  void FormShow();
};

// Line breaks of the server's texts (CR, CR LF) as the widgets show them.
QString DisplayText(const QString& text);
