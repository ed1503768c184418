/*
 * Looks up controls within a dialog template, and dialogs and strings in one process-wide resource
 * table. The table is held as a bare pointer, so InstallResources must run before the lookups by
 * id, and the table must outlive their use.
 */
#include "framework/dialog_template.h"

#include <stdexcept>

const ControlTemplate* DialogTemplate::Find(int control_id) const {
  if (control_id == -1) return nullptr;
  for (const ControlTemplate& c : controls) {
    // Points into `controls`: adding or removing controls can leave it dangling.
    if (c.id == control_id) return &c;
  }
  return nullptr;
}

std::vector<int> DialogTemplate::RadioGroup(int radio_id) const {
  size_t at = controls.size();
  for (size_t i = 0; i < controls.size(); ++i) {
    // No break here, so with duplicate ids the last radio button wins.
    if (controls[i].id == radio_id && controls[i].kind == ControlKind::kRadioButton) at = i;
  }
  if (at == controls.size()) return {};
  size_t first = at;
  // Walks back until a button carries kGroup or the control before is no radio button.
  while (first > 0 && !(controls[first].style & kGroup) &&
         controls[first - 1].kind == ControlKind::kRadioButton) {
    --first;
  }
  std::vector<int> group{controls[first].id};
  // Starts past `first`, whose own kGroup would otherwise end the run at once.
  for (size_t i = first + 1; i < controls.size(); ++i) {
    if (controls[i].kind != ControlKind::kRadioButton || (controls[i].style & kGroup)) break;
    group.push_back(controls[i].id);
  }
  return group;
}

namespace {
const ResourceTable* installed = nullptr;
}

void InstallResources(const ResourceTable* table) { installed = table; }

const ResourceTable& Resources() {
  if (installed == nullptr) throw std::logic_error("no resource table installed");
  return *installed;
}

const DialogTemplate& FindDialogTemplate(int id) {
  auto it = Resources().dialogs.find(id);
  if (it == Resources().dialogs.end()) throw std::out_of_range("no dialog template " + std::to_string(id));
  return it->second;
}

std::string LoadStringResource(int id) {
  auto it = Resources().strings.find(id);
  return it == Resources().strings.end() ? std::string() : it->second;
}
