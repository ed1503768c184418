#pragma once

#include "framework/dialog_template.h"

// The text the hidden notice banner holds in the template, and the notice line's fallback text.
inline constexpr const char* kDefaultNoticeText = "欢迎使用号码处理工具，祝您工作顺利！";

// One function per dialog template and menu, each in a file of its own.
DialogTemplate MainWindowTemplate();
DialogTemplate SegmentEntryTemplate();
DialogTemplate SegmentPickerTemplate();
DialogTemplate SystemSettingsTemplate();
DialogTemplate ExtractTemplate();
DialogTemplate DigitPatternTemplate();
DialogTemplate FeatureTemplate();
DialogTemplate NumberTypeTemplate();
DialogTemplate ExportFormatTemplate();
DialogTemplate BatchSaveTemplate();
DialogTemplate PrefixExportTemplate();
DialogTemplate RegionKindTemplate();
DialogTemplate FileToolsTemplate();
DialogTemplate BlacklistTemplate();
MenuTemplate HelpMenuTemplate();

// The resources of a subsystem that keeps its templates together, added to the program's table.
void AddOnlineResources(ResourceTable& table);

// Every resource of the program, built once.
const ResourceTable& TallyvaneResources();
