// Vellumark: copies a PostScript page file so that every image it links carries the MD5 digest of the
// image file's contents, and stamps the copy so that it is not fingerprinted twice.
//
// The library is loaded by host programs outside this repository; its one export has C linkage so that
// hosts find it by the plain name "Vellumark" (dlsym). All text is GBK bytes; paths are passed to the
// file system as the bytes they are.
#pragma once

#include <string>
#include <vector>

#define VELLUMARK_API __attribute__((visibility("default")))

// Copies the PostScript file `input_path` into `output_path` (created or replaced), inserting the
// digest of every image referenced in the image area of the file and a marker line after the creator
// comment at the top. The copy is written beside the output path and takes its name only when it is
// complete: whatever had that name before stays as it was when the call fails.
//
// - `search_folders`: folders, in order, in which an image that cannot be opened under the path written
//   in the file is looked for by its file name. Must not be null; may be empty. Read only.
// - `message`: must not be null. Messages are appended to it (GBK); it is never cleared. One message per
//   image fingerprinted or missing, and one when the input is already fingerprinted.
//
// Only regular files are read: a page that is a FIFO, a socket or a device fails at once, and such an
// image counts as missing; nothing waits in an open or reads without end.
//
// Returns true when the whole input was copied; images that could not be found do not change that.
// Returns false, with no message and no output written, when the input cannot be opened or read to its
// end, the output cannot be written or names something other than a regular file, the output would be
// the input itself or one of its images (which the copy would replace), or an image cannot be read to
// its end. Returns false, with no output written, and appends "<input path>已经加过指纹了！" when the
// input already carries the marker.
//
// Calls may run at the same time on different threads; the caller owns every string it passes.
extern "C" VELLUMARK_API bool Vellumark(std::string input_path, std::string output_path,
                                        const std::vector<std::string>* search_folders, std::string* message);

// The type of the export, for hosts that look it up with dlsym.
using VellumarkFunction = bool (*)(std::string, std::string, const std::vector<std::string>*, std::string*);
