#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "framework/code_page.h"

// The program keeps its text as GBK bytes; Qt wants Unicode. Every text crosses here, in both directions.
// Plain ASCII (the numbers of the lists, most of what the list views draw) skips the code-page converter.

inline QString ToQString(std::string_view gbk) {
  for (char c : gbk) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      std::string utf8 = GbkToUtf8(gbk);
      return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    }
  }
  return QString::fromLatin1(gbk.data(), static_cast<qsizetype>(gbk.size()));
}

inline std::string FromQString(const QString& text) {
  QByteArray utf8 = text.toUtf8();
  return Utf8ToGbk(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

// A caption as a label shows it: "&x" marks the mnemonic (dropped here, since a label has no shortcut of
// its own) and "&&" stands for one "&".
inline QString WithoutMnemonics(const QString& caption) {
  QString out;
  out.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return out;
}
