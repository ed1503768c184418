#pragma once

// Resource ids: dialog templates, menus, strings, images, and the controls of each dialog.

namespace resource {
inline constexpr int kAboutString = 101;  // "关于 numbench(&A)..."
inline constexpr int kMainWindow = 102;
inline constexpr int kAppIcon = 128;
inline constexpr int kSegmentEntryDialog = 129;
inline constexpr int kSegmentPickerDialog = 130;
inline constexpr int kDigitPatternDialog = 131;
inline constexpr int kFeatureDialog = 132;
inline constexpr int kNumberTypeDialog = 134;
inline constexpr int kBatchSaveDialog = 135;
inline constexpr int kRegionKindDialog = 137;
inline constexpr int kPrefixExportDialog = 150;
inline constexpr int kExportFormatDialog = 151;
inline constexpr int kSystemSettingsDialog = 138;
inline constexpr int kHelpMenu = 148;
inline constexpr int kExtractDialog = 149;
inline constexpr int kMoveBitmaps[] = {130, 131, 132, 133};
}  // namespace resource

// Controls of the main window (template 102).
namespace main_window {
// Source list group.
inline constexpr int kEnterSegment = 1000;
inline constexpr int kPickSegments = 1001;
inline constexpr int kImportFiles = 1002;
inline constexpr int kExtract = 1078;
inline constexpr int kPaste = 1079;
inline constexpr int kSourceSort = 1003;
inline constexpr int kSourceShuffle = 1005;
inline constexpr int kSourceFilter = 1087;
inline constexpr int kSourceUnique = 1024;
inline constexpr int kSourceRemoveNonMobile = 1075;
inline constexpr int kSourceCopy = 1082;
inline constexpr int kSourceClear = 1004;
inline constexpr int kSourceList = 1025;
inline constexpr int kSourceCounter = 1029;
// Move columns: "↑↑↑" moves target to source, "↓↓↓" source to target.
inline constexpr int kDigitsUp = 1006;
inline constexpr int kDigitsDown = 1007;
inline constexpr int kFeaturesUp = 1008;
inline constexpr int kFeaturesDown = 1011;
inline constexpr int kTypeUp = 1009;
inline constexpr int kTypeDown = 1012;
inline constexpr int kAllUp = 1010;
inline constexpr int kAllDown = 1013;
// Target list group.
inline constexpr int kTargetList = 1026;
inline constexpr int kTargetCounter = 1038;
inline constexpr int kTargetSort = 1015;
inline constexpr int kTargetShuffle = 1016;
inline constexpr int kTargetFilter = 1017;
inline constexpr int kTargetUnique = 1018;
inline constexpr int kTargetCopy = 1083;
inline constexpr int kTargetClear = 1020;
// Export group.
inline constexpr int kExportSourceRadio = 1084;
inline constexpr int kExportTargetRadio = 1085;
inline constexpr int kExportByPrefix = 1081;
inline constexpr int kExportByRepeat = 1086;
inline constexpr int kExportByRegion = 1019;
inline constexpr int kExportByCarrier = 1056;
inline constexpr int kExportBatches = 1021;
inline constexpr int kExportAll = 1022;
// Bottom and top rows.
inline constexpr int kProgress = 1027;
inline constexpr int kStatus = 1096;  // what long work is doing, and what the last command did
inline constexpr int kNoticeBanner = 1057;
inline constexpr int kQuit = 1;
inline constexpr int kFileTools = 1055;
inline constexpr int kSystemSettings = 1053;
inline constexpr int kHelpButton = 1074;
// Created at run time over the target list.
inline constexpr int kNoticeView = 1050;
// Menu commands.
inline constexpr int kCommandHelp = 32771;
inline constexpr int kCommandAbout = 1023;
inline constexpr int kCommandUpgrade = 32772;
inline constexpr int kSysCommandAbout = 0x0010;
// Timers.
inline constexpr int kNoticeTimer = 2;
inline constexpr int kStartupTimer = 3;  // takes up the answers of the start-up network steps
}  // namespace main_window

// "输入号段" (template 129).
namespace segment_entry {
inline constexpr int kSegment = 1028;
}

// "系统设置" (template 138): the four carrier prefix lists.
namespace system_settings {
inline constexpr int kMobileBeginnings = 1028;
inline constexpr int kMobile = 1054;
inline constexpr int kUnicom = 1036;
inline constexpr int kTelecom = 1034;
// "导入号段数据…": region data of the user's own.
inline constexpr int kImportSegments = 1039;
}  // namespace system_settings

// "提取号码" (template 149).
namespace extract_dialog {
inline constexpr int kFromFile = 1079;
inline constexpr int kFromClipboard = 1080;
inline constexpr int kMobileNumbers = 1039;
inline constexpr int kEmailAddresses = 1040;
}  // namespace extract_dialog

// "按号码数值特征移动号码" (template 131): one edit per number position 2 to 11.
namespace digit_pattern {
inline constexpr int kPositionEdits[10] = {1035, 1038, 1040, 1041, 1042, 1043, 1044, 1045, 1046, 1047};
}

// "按照组合特征移动号码" (template 132).
namespace feature_dialog {
inline constexpr int kContains = 1039;
inline constexpr int kDigitString = 1044;
inline constexpr int kRun = 1040;
inline constexpr int kRunLength = 1041;
inline constexpr int kCount = 1042;
inline constexpr int kCountText = 1043;
inline constexpr int kCountedDigit = 1045;
inline constexpr int kAbab = 1089;
inline constexpr int kAabb = 1090;
inline constexpr int kAaaa = 1091;
inline constexpr int kAbcd = 1092;
}  // namespace feature_dialog

// "按号码类型移动号码" (template 134).
namespace number_type {
inline constexpr int kMobile = 1046;  // first of the radio group
inline constexpr int kUnicom = 1047;
inline constexpr int kTelecom = 1058;
inline constexpr int kRange = 1048;
inline constexpr int kStart = 1049;
inline constexpr int kEnd = 1050;
}  // namespace number_type

// "导出格式" (template 151).
namespace export_format {
inline constexpr int kAllRadio = 1030;  // "全部导出", first of the group
inline constexpr int kByLineRadio = 1031;
inline constexpr int kNumbersPerLine = 1034;
inline constexpr int kSeparator = 1088;
inline constexpr int kBlankLineInterval = 1035;
}  // namespace export_format

// "号码保存参数设置" (template 135).
namespace batch_save {
inline constexpr int kPerFile = 1045;
inline constexpr int kAutomatic = 1039;
}  // namespace batch_save

// "按照号码段导出" (template 150).
namespace prefix_export {
inline constexpr int kPrefixLength = 1034;
}

// "选择按地区分类的类型" (template 137).
namespace region_kind {
inline constexpr int kByProvince = 1030;  // first of the group
inline constexpr int kByCity = 1031;
}  // namespace region_kind

// "选择插入号段" (template 130).
namespace segment_picker {
inline constexpr int kTree = 1036;
inline constexpr int kAllRadio = 1030;  // first of the group
inline constexpr int kMobileRadio = 1046;
inline constexpr int kUnicomRadio = 1032;
inline constexpr int kTelecomRadio = 1058;
inline constexpr int kCustomRadio = 1033;
inline constexpr int kRangeStart = 1049;
inline constexpr int kRangeEnd = 1050;
inline constexpr int kSegments = 1014;
inline constexpr int kProgress = 1051;
inline constexpr int kTotal = 1052;
inline constexpr int kSelection = 1076;
}  // namespace segment_picker
