// The resources of the online services (the About box).
#include "resources/templates.h"

void AddOnlineResources(ResourceTable&) {}
