#pragma once

#include "framework/files.h"
#include "lists/packed_key.h"
#include "lists/text_keys.h"

// Writes the text of `key` followed by CR LF, the line end of every list the program writes. A digit
// text is unpacked straight into the writer's buffer: writers of millions of lines make no copy per line.
inline void WriteKeyLine(FileWriter& out, const TextKeys& keys, PackedKey key) {
  if (IsPackedDigits(key)) {
    char* line = out.Room(sizeof(DigitBuffer) + 2);
    const size_t n = UnpackDigits(key, line);
    line[n] = '\r';
    line[n + 1] = '\n';
    out.Commit(n + 2);
    return;
  }
  DigitBuffer unused;
  out.Write(keys.View(key, unused));
  out.WriteLineEnd();
}
