// The evaluation network: 768 inputs (piece type and colour by square, seen
// from one side) into one layer of NetworkHidden units, kept for each side
// as an accumulator, and one output read from the side to move's units and
// the other side's, clipped to 0..NetworkClip.
//
// Integer weights, and why no sum overflows: every first-layer weight and
// bias is within NetworkFirstLayerBound, and a board holds at most 64 pieces,
// so an accumulator is a bias and at most 64 weights: at most 65 * 497 =
// 32305 in size, inside int16 (32767), however the sum is ordered. The output
// adds 2 * NetworkHidden products of a clipped unit (0..255) and a weight
// within NetworkOutputBound (507), two at a time (at most 258,570 a pair):
// at most 512 * 255 * 507 = 66,193,920, plus a bias within
// NetworkOutputBiasBound (67,108,864), inside int32. A network file whose
// weights break a bound is refused. The output weights' fine scale (1/256)
// keeps the rounding of some hundreds of them from moving a score by more
// than a few centipawns.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int NetworkInputs = 768;
inline constexpr int NetworkHidden = 256;
inline constexpr int NetworkClip = 255;               // the first layer's scale: 1.0 is 255
inline constexpr int NetworkOutputScale = 256;        // the output weights' scale: 1.0 is 256
inline constexpr int NetworkCentipawnScale = 400;     // the output's 1.0 in centipawns
inline constexpr int NetworkFirstLayerBound = 497;    // 1.95 on the first layer's scale
inline constexpr int NetworkOutputBound = 507;        // 1.98 on the output's scale
inline constexpr std::int32_t NetworkOutputBiasBound = 1 << 26;

struct alignas(64) NetworkWeights {
  std::int16_t features[NetworkInputs][NetworkHidden];
  std::int16_t featureBias[NetworkHidden];
  // The side to move's units first, then the other side's.
  std::int16_t output[2 * NetworkHidden];
  std::int32_t outputBias;
};

// The file: the header (8 bytes "VELKORNN", then version 2, the inputs, the
// hidden units and 0 as little-endian uint32), the feature weights feature
// by feature, the feature biases, the output weights (int16 each) and the
// output bias (int32).
inline constexpr int NetworkHeaderBytes = 24;
inline constexpr int NetworkFileVersion = 2;
inline constexpr std::size_t NetworkFileBytes =
    NetworkHeaderBytes + 2 * (std::size_t(NetworkInputs) * NetworkHidden + NetworkHidden + 2 * NetworkHidden) + 4;

// The network in use: the built-in one until a file replaces it. Read by
// every search thread; changed only while no search runs.
extern NetworkWeights Network;

// Reads a network from the bytes of a file into weights; nullptr when it is
// sound, otherwise what is wrong ("truncated", "wrong size", "wrong header",
// "weights out of range").
const char* ReadNetwork(const std::uint8_t* bytes, std::size_t size, NetworkWeights& weights);

// The network built into the program, and the name that asks for it.
inline constexpr const char* BuiltInNetworkName = "built-in";
const char* UseBuiltInNetwork();
// A network file in place of the one in use; on failure the one in use stays
// and the message says why. The text is written to message either way.
bool LoadNetworkFile(const char* fileName, char* message, std::size_t messageSize);
// The name of the network in use: "built-in" or the file's.
const char* NetworkInUseName();
