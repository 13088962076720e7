// A cut label lays its lines out once for a width, and again whenever its text, its
// lines, its font or its direction change while its width stays the same.
#include "kit/ui/bidi_text.h"
#include "kit/ui/line_clamp_label.h"

#include <QApplication>
#include <QFont>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using veskar::kit::LineClampLabel;
using veskar::kit::withoutBidiControls;

namespace {

TEST(LineClampLabel, AChangeAtTheSameWidthIsLaidOutAgain) {
  const QString shortText = QStringLiteral("الرياضيات");
  const QString longText =
      QStringLiteral("اختبار الرياضيات النهائي للصف الثالث المتوسط في الفصل الدراسي الأول");
  struct Case {
    const char* what;
    std::function<void(LineClampLabel&)> change;
    std::function<void(const LineClampLabel&, int heightBefore)> expect;
  };
  const Case cases[] = {
      {"a longer text", [&](LineClampLabel& l) { l.setText(longText); },
       [](const LineClampLabel& l, int) { EXPECT_TRUE(l.isElided()); }},
      {"two lines allowed",
       [&](LineClampLabel& l) {
         l.setText(longText);
         (void)l.shownLines();
         l.setMaxLines(2);
       },
       [](const LineClampLabel& l, int before) {
         EXPECT_EQ(l.shownLines().size(), 2);
         EXPECT_GT(l.heightForWidth(l.width()), before);
       }},
      {"a larger font",
       [](LineClampLabel& l) {
         QFont font = l.font();
         font.setPixelSize(font.pixelSize() > 0 ? font.pixelSize() * 2 : 28);
         l.setFont(font);
       },
       [](const LineClampLabel& l, int before) { EXPECT_GT(l.heightForWidth(l.width()), before); }},
      {"taller lines", [](LineClampLabel& l) { l.setLineHeight(2.5); },
       [](const LineClampLabel& l, int before) { EXPECT_GT(l.heightForWidth(l.width()), before); }},
  };
  // Lines set closer or wider than the font's own spacing keep the room their glyphs
  // need, measured once: a label measured before the change measures as one that never
  // was.
  for (const qreal lineHeight : {0.0, 1.5}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " from line height " + std::to_string(lineHeight));
      LineClampLabel label(shortText, 1);
      label.setLineHeight(lineHeight);
      label.resize(160, 40);
      const int before = label.heightForWidth(160);
      (void)label.minimumSizeHint();
      (void)label.sizeHint();
      EXPECT_FALSE(label.isElided());
      c.change(label);
      c.expect(label, before);
      LineClampLabel fresh(shortText, 1);
      fresh.setLineHeight(lineHeight);
      fresh.resize(160, 40);
      c.change(fresh);
      EXPECT_EQ(label.heightForWidth(160), fresh.heightForWidth(160));
      EXPECT_EQ(label.heightForWidth(90), fresh.heightForWidth(90));
      EXPECT_EQ(label.minimumSizeHint(), fresh.minimumSizeHint());
      EXPECT_EQ(label.sizeHint(), fresh.sizeHint());
    }
  }

  LineClampLabel text(shortText, 1);
  text.resize(160, 40);
  EXPECT_EQ(withoutBidiControls(text.shownLines().value(0)), shortText);
  text.setText(QStringLiteral("العلوم"));
  EXPECT_EQ(withoutBidiControls(text.shownLines().value(0)), QStringLiteral("العلوم"));
}

} // namespace
