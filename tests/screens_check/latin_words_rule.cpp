#include "latin_words_rule.h"

#include "kit/ui/line_clamp_label.h"
#include "support/latin_words.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTextDocumentFragment>

#include <algorithm>

namespace veskar::testing {

namespace {

// The text a label or a button shows, as a person reads it (a button's mnemonic
// marker left out).
QString latinWordsShownText(const QWidget* w) {
  if (auto* label = qobject_cast<const QLabel*>(w)) {
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    return rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
  }
  if (auto* clamp = qobject_cast<const kit::LineClampLabel*>(w)) return clamp->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
    QString text = button->text();
    text.replace(QLatin1String("&&"), QString(QChar(0xE000)));
    text.remove(QLatin1Char('&'));
    return text.replace(QChar(0xE000), QLatin1Char('&'));
  }
  return {};
}

// A message: a toast, a dialog's or an empty state's message, an error line.
bool latinWordsIsMessage(const QWidget* w) {
  if (w->objectName().endsWith(QLatin1String("Message")) ||
      w->objectName().endsWith(QLatin1String("Error")) || w->property("dialogMessage").toBool())
    return true;
  for (const QWidget* up = w->parentWidget(); up; up = up->parentWidget())
    if (up->objectName() == QLatin1String("appToast")) return true;
  return false;
}

} // namespace

// The program's texts read in Arabic: an Arabic text holds no words of another language,
// and a message holds none even alone. Latin letters may spell a file name, a path, a
// number or code, a format name or a name (latinWordsIn). What the teacher wrote (a
// section's title, a student's name) may be in any language: a text without Arabic that
// is not a message is left alone, and so is text laid out left to right on purpose (a
// path, a failure's technical details, an English paper's own text). Fields hold what
// the teacher types and are not read.
QString latinWordsFault(const QWidget* w) {
  if (w->layoutDirection() == Qt::LeftToRight) return {};
  const QString text = latinWordsShownText(w);
  const bool arabic = std::any_of(text.begin(), text.end(),
                                  [](QChar c) { return c.script() == QChar::Script_Arabic && c.isLetter(); });
  if (!arabic && !latinWordsIsMessage(w)) return {};
  const QStringList words = latinWordsIn(text);
  if (words.isEmpty()) return {};
  return QString("words in another language: %1").arg(words.join(QLatin1Char(' ')));
}

} // namespace veskar::testing
