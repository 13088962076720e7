#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace veskar::shell {

// The view shown instead of the application when the start fails: its own light,
// right-to-left root with an orange lock, the title "تعذّر بدء التطبيق", the message
// and one button "إغلاق" that ends the program with exit code 0.
class StartupErrorApp : public QWidget {
  Q_OBJECT
public:
  static constexpr const char* kTitle = "تعذّر بدء التطبيق";

  // `onClose` ends the program (default: leave the event loop with code 0).
  explicit StartupErrorApp(const QString& message, std::function<void()> onClose = {},
                           QWidget* parent = nullptr);

  // The message for a start-up failure other than a locked store: the error's text
  // and, when the crash log is open, where it was recorded.
  static QString failureMessage(const QString& errorText, const QString& crashLogPath);
  // The message for a record box whose file is damaged: which box, where its file is,
  // and that the file was left as it was.
  static QString damagedBoxMessage(const QString& boxName, const QString& filePath);

  QString message() const;
  QPushButton* closeButton() const { return close_; }

private:
  QLabel* message_;
  QPushButton* close_;
};

} // namespace veskar::shell
