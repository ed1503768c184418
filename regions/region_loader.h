#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "regions/region_table.h"

// The region data files of `folder` (a GBK path ending in "/"): its regular files whose names end in
// ".dll", the letters compared without regard to case, in the order the folder lists them.
std::vector<std::string> RegionDataFiles(const std::string& folder);

// Reads every region data file of `folder` into `table`, files in the order the folder lists them, lines
// in file order; a segment read again takes its later value. A line is a record when its first four
// blank-separated fields are there, the second is 7 bytes beginning "1" and no field is longer than 255
// bytes; everything else is skipped. A missing folder or an unreadable file is skipped too. Does not touch
// the loaded flag. Returns false, with the table partly filled, when `stop` was requested before the end.
bool LoadRegionFiles(const std::string& folder, RegionTable& table, std::stop_token stop = {});

// Clears the loaded flag and starts the loader thread, which reads the region data files of the folder
// "addrdat" beside the program into RegionTable::Instance() and then sets the flag. A loader still
// running from an earlier start is stopped first. User-interface thread only.
void StartRegionLoader();

// Asks a running loader thread to stop at its next line and waits for it to end; then empties the table
// and sets the loaded flag. Afterwards no loader runs, nothing writes to the table any more and every
// later wait returns at once. The window's destroy handling and the end of the application's run call it,
// whichever way the run ends; should the process exit without it, the loader thread is still stopped and
// joined before the table is destroyed. User-interface thread only.
void StopRegionLoader();
