// The xboard protocol front end.
#pragma once

bool InitEngine();
void CommandLoop();
