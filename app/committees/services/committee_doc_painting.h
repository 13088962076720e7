#pragma once

#include "committees/committee_roster.h"
#include "kit/services/pdf/pdf_document.h"
#include "model/school/org_structure.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <string>

namespace veskar::committees {

// Text of the documents: UTF-8 in, Arabic-Indic digits where asked.
QString qs(const std::string& text);
// The value with its ASCII digits written as Arabic-Indic digits.
QString ar(const std::string& value);
inline QString ar(long long value) {
  return ar(std::to_string(value));
}

// A user's text (a name, a class, a number label) set into a line of the documents' own
// words: isolated in its own direction (core userRun), so that "Smith, J." keeps its signs
// at its ends.
QString run(const std::string& text);
// A number a user typed (a student number such as "2024-15"), with Arabic-Indic digits,
// read left to right as typed wherever it stands (core numberRun).
QString numberText(const std::string& number);
// The leaf as a roster cell prints it: the ordinal, ". " and the leaf's name isolated.
QString leafLabelText(const CommitteeMember& member);
// The leaf's line on a sticker (CommitteeMember::leafLine) with the tier's and the
// leaf's names isolated; the leaf's name alone reads in its own direction.
QString leafLineText(const CommitteeMember& member, const std::string& tierSingular);
// The sticker's number line "<label>: <number>", the label and the number isolated.
QString numberLineText(const std::string& label, const std::string& number);

// A grade colour blended towards white by 0.78 (the sticker band).
QColor stickerTint(Argb color);

// One desk sticker filling its cell: frame in the grade colour, tinted band, name,
// number, committee and class, seat.
void paintSticker(kit::pdf::PageCanvas& canvas, const kit::pdf::ReportFonts& fonts, const QRectF& cell,
                  const CommitteeMember& member, const std::string& committeeNumber,
                  const model::OrgStructure& structure);

// A door sign on a page of the given size with 40 pt margins: "اللجنة", the number,
// and at the bottom the room, one line per grade, a divider and the total.
void paintSign(kit::pdf::PageCanvas& canvas, const kit::pdf::ReportFonts& fonts, const QSizeF& page,
               const CommitteeRoster& roster);

} // namespace veskar::committees
