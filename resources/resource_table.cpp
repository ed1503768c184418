/*
 * Gathers the dialog templates, the help menu, a string and the images into one table keyed by
 * resource id. The table is built on the first call, and later calls return a reference to the
 * same object.
 */
#include "resources/resource_ids.h"
#include "resources/templates.h"

namespace {
#include "resources/images/bitmap_130.xpm"
#include "resources/images/bitmap_131.xpm"
#include "resources/images/bitmap_132.xpm"
#include "resources/images/bitmap_133.xpm"
#include "resources/images/icon_128.xpm"
}  // namespace

const ResourceTable& TallyvaneResources() {
  static const ResourceTable table = [] {
    ResourceTable r;
    // One dialog a line, so that adding one touches one line.
    // clang-format off
    const DialogTemplate dialogs[] = {
        MainWindowTemplate(),
        SegmentEntryTemplate(),
        SegmentPickerTemplate(),
        SystemSettingsTemplate(),
        ExtractTemplate(),
        DigitPatternTemplate(),
        FeatureTemplate(),
        NumberTypeTemplate(),
        ExportFormatTemplate(),
        BatchSaveTemplate(),
        PrefixExportTemplate(),
        RegionKindTemplate(),
        FileToolsTemplate(),
        BlacklistTemplate(),
    };
    // clang-format on
    for (const DialogTemplate& t : dialogs) r.dialogs[t.id] = t;
    // Elements of a braced list are const, so the loop takes a copy that can be moved from.
    for (MenuTemplate m : {HelpMenuTemplate()}) r.menus[m.id] = std::move(m);
    r.strings[resource::kAboutString] = "关于 numbench(&A)...";
    r.images[resource::kAppIcon] = {icon_128};
    // Dialogs 130 to 132 use the same numbers; images live in a separate member, so the ids don't
    // clash.
    r.images[130] = {bitmap_130};
    r.images[131] = {bitmap_131};
    r.images[132] = {bitmap_132};
    r.images[133] = {bitmap_133};
    AddOnlineResources(r);
    return r;
  }();
  return table;
}
