#include "engine/commandloop.h"

bool InitEngine() { return true; }
void CommandLoop() {}
