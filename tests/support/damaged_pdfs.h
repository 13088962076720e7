#pragma once

// PDFs as scanners, mail gateways and interrupted copies leave them: one protected by a
// password, and one cut short.
#include <QByteArray>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include <cstdio>

namespace veskar::testing {

// A one-page PDF behind the standard security handler, whose user password is not the
// empty one: no reader opens it without the password.
inline void writeLockedPdf(const QString& path) {
  const QByteArray o(32, '\x41');
  const QByteArray u(32, '\x5a');
  const QByteArray id = QByteArray("veskar-locked-01").toHex();
  const QByteArray objects[] = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
      "<< /Filter /Standard /V 1 /R 2 /O <" + o.toHex() + "> /U <" + u.toHex() + "> /P -44 >>",
  };
  QByteArray pdf = "%PDF-1.4\n";
  QByteArray xref = "xref\n0 5\n0000000000 65535 f \n";
  for (int i = 0; i < 4; ++i) {
    char line[24];
    std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(pdf.size()));
    xref += line;
    pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const qsizetype start = pdf.size();
  pdf += xref;
  pdf += "trailer\n<< /Size 5 /Root 1 0 R /Encrypt 4 0 R /ID [<" + id + "> <" + id + ">] >>\n";
  pdf += "startxref\n" + QByteArray::number(start) + "\n%%EOF\n";
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(pdf);
}

// A PDF of three pages whose copy stopped after its first `keep` bytes.
inline void writeCutShortPdf(const QString& path, qsizetype keep = 300) {
  {
    QPdfWriter writer(path);
    writer.setResolution(30);
    QPainter painter(&writer);
    for (int i = 0; i < 3; ++i) {
      if (i > 0) writer.newPage();
      painter.drawText(20, 20, QString::number(i + 1));
    }
  }
  QFile file(path);
  if (file.open(QIODevice::ReadWrite)) file.resize(keep);
}

} // namespace veskar::testing
