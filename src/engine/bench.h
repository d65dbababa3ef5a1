// "velkor bench [depth]": a fixed set of positions searched to a fixed depth;
// the total node count is the signature of the engine's search.
#pragma once

int BenchCommand(int argc, char** argv);
