// velkor datagen: training data for the evaluation network from games of
// Modern against itself, played by worker processes at a fixed node budget a
// move and gathered into one file of training records (trainingdata.h).
#pragma once

int DatagenCommand(int argc, char** argv);
