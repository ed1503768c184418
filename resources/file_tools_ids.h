/*
 * Holds the numbers by which the file tools window, its blacklist dialog and their controls are
 * known to the templates and to the code that handles them. A control id has to be unique only
 * within its own dialog, so each dialog has a namespace: 1000 and 1001 occur in both.
 */
#pragma once

// Resource ids of the file tools window and its blacklist dialog.

namespace resource {
inline constexpr int kFileToolsDialog = 139;
inline constexpr int kBlacklistDialog = 152;
}  // namespace resource

// "Quillmere号码处理" (template 139).
namespace file_tools {
inline constexpr int kFileA = 1002;
inline constexpr int kBrowseA = 4081;
inline constexpr int kFileB = 1003;
inline constexpr int kBrowseB = 4083;
inline constexpr int kCompareTwo = 1110;
inline constexpr int kCompareThree = 1004;
inline constexpr int kInputList = 1111;
inline constexpr int kResultList = 4085;
inline constexpr int kAdd = 4080;
inline constexpr int kDelete = 4082;
inline constexpr int kMergeTwo = 1001;
inline constexpr int kMergeMany = 1006;
inline constexpr int kBlacklist = 1008;
inline constexpr int kImport = 1000;
inline constexpr int kChangePath = 1474;
inline constexpr int kOutputFolder = 1475;
inline constexpr int kBrowseFolder = 1476;
inline constexpr int kDeleteOriginals = 1112;
inline constexpr int kProgress = 1095;
inline constexpr int kStatus = 1096;
inline constexpr int kHelp = 1007;
// FileToolsTemplate gives this id to its default button, so that window has no control with IDOK.
inline constexpr int kExit = 3;
}  // namespace file_tools

// "滤除黑名单号码" (template 152).
namespace blacklist {
inline constexpr int kBlacklistFile = 1034;
inline constexpr int kBrowse = 1092;
inline constexpr int kAllRegions = 1039;
inline constexpr int kExportUnrecognised = 1099;
inline constexpr int kProvinces = 1025;
inline constexpr int kCheckAll = 1000;
inline constexpr int kCheckNone = 1001;
inline constexpr int kAllCarriers = 1040;
inline constexpr int kMobile = 1042;
inline constexpr int kUnicom = 1090;
inline constexpr int kTelecom = 1091;
inline constexpr int kRemoveRepeats = 1098;
// The ids of this group are 1101, 1031 and 1100, so "first" means first in BlacklistTemplate; a
// button's position cannot be worked out from its id.
inline constexpr int kKeepOrder = 1101;  // first of the order group
inline constexpr int kSort = 1031;
inline constexpr int kShuffle = 1100;
inline constexpr int kByRegionAndCarrier = 1093;  // first of the export mode group
inline constexpr int kByRegion = 1094;
inline constexpr int kByCarrier = 1032;
inline constexpr int kExportAll = 1033;
}  // namespace blacklist
