#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "framework/status.h"
#include "regions/region_table.h"

// The region data files of `folder` (a GBK path ending in "/"): its regular files whose names end in
// ".dll", the letters compared without regard to case, in the order the folder lists them. A folder
// that cannot be listed has none.
std::vector<std::string> RegionDataFiles(const std::string& folder);

// The largest region data file read: the shipped ones hold about 340 KB each. A file over it is no
// region data (a 200 GB file of zeros under such a name is skipped at once, not read for minutes).
inline constexpr int64_t kMaxRegionFileBytes = int64_t{64} << 20;

// Reads every region data file of `folder` into `table`, files in the order the folder lists them, lines
// in file order; a segment read again takes its later value. A line is a record when its first four
// blank-separated fields are there, the second is 7 bytes beginning "1" and no field is longer than 255
// bytes; everything else is skipped. A missing folder, a file that cannot be read or is larger than
// kMaxRegionFileBytes is skipped too; a file that fails part way keeps the records read before.
// Returns false, with the table partly filled, when `stop` was requested before the end.
bool LoadRegionFiles(const std::string& folder, RegionTable& table, std::stop_token stop = {});

// Reads the user's own region files after the shipped ones (the files of `folder` ending in ".dll" or
// ".txt", people's text, each record replacing the shipped record of its segment). When `folder` is the
// shipped folder (--program-dir), only its ".txt" files are the user's. False when `stop` was requested.
bool LoadUserRegionFiles(const std::string& folder, const std::string& shipped_folder, RegionTable& table,
                         std::stop_token stop = {});

// The program's region table. StartRegionLoader starts a thread that reads the region data files of the
// folder "addrdat" beside the program into it, then the user's (UserRegionFolder); LoadedRegionTable hands it out once that thread is done,
// waiting for it if need be (a condition variable), so that no reader can look at a table still being
// filled. User-interface thread only, except where said.

// Starts the loader thread; a loader still running from an earlier start is stopped first.
void StartRegionLoader();
// The complete table, after the loader (if any) has finished. Any thread.
const RegionTable& LoadedRegionTable();
// Whether LoadedRegionTable would return at once. Any thread.
bool RegionTableLoaded();
// Asks a running loader thread to stop at its next line and waits for it to end; then empties the table.
// Afterwards no loader runs, nothing writes to the table any more and every later LoadedRegionTable
// returns at once. The window's destroy handling and the end of the application's run call it,
// whichever way the run ends; should the process exit without it, the loader thread is still stopped
// and joined before the table is destroyed.
void StopRegionLoader();
