#include "eval/network.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

NetworkWeights Network;

// The built-in network: the file named by the build (VELKOR_NETWORK_FILE),
// placed as it is among the program's constant data by the assembler, so
// that the program needs no file beside it to play. It lies in this file, the
// one that reads it, so that no link leaves it out.
#ifndef VELKOR_NETWORK_FILE
#error "the build names the built-in network file in VELKOR_NETWORK_FILE"
#endif
asm(".section .rodata\n"
    ".balign 64\n"
    ".global BuiltInNetworkData\n"
    "BuiltInNetworkData:\n"
    ".incbin \"" VELKOR_NETWORK_FILE "\"\n"
    ".global BuiltInNetworkEnd\n"
    "BuiltInNetworkEnd:\n"
    ".byte 0\n"
    ".previous\n");
extern "C" const std::uint8_t BuiltInNetworkData[];
extern "C" const std::uint8_t BuiltInNetworkEnd[];

namespace {

char InUseName[256] = "built-in";

std::uint32_t Word32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::int16_t Word16(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | p[1] << 8); }

bool HeaderFits(const std::uint8_t* bytes) {
  return std::memcmp(bytes, "VELKORNN", 8) == 0 && Word32(bytes + 8) == NetworkFileVersion && Word32(bytes + 12) == NetworkInputs &&
         Word32(bytes + 16) == NetworkHidden && Word32(bytes + 20) == 0;
}

// Reads count int16 weights into out; false when one is beyond bound.
bool ReadWeights(const std::uint8_t*& p, std::int16_t* out, std::size_t count, int bound) {
  for (std::size_t i = 0; i < count; ++i, p += 2) {
    out[i] = Word16(p);
    if (out[i] > bound || out[i] < -bound) return false;
  }
  return true;
}

}  // namespace

const char* ReadNetwork(const std::uint8_t* bytes, std::size_t size, NetworkWeights& weights) {
  if (size < NetworkHeaderBytes) return "truncated";
  if (std::memcmp(bytes, "VELKORNN", 8) != 0) return "wrong header";
  if (!HeaderFits(bytes)) return "wrong header";
  if (size < NetworkFileBytes) return "truncated";
  if (size > NetworkFileBytes) return "wrong size";
  const std::uint8_t* p = bytes + NetworkHeaderBytes;
  if (!ReadWeights(p, &weights.features[0][0], std::size_t(NetworkInputs) * NetworkHidden, NetworkFirstLayerBound) ||
      !ReadWeights(p, weights.featureBias, NetworkHidden, NetworkFirstLayerBound) ||
      !ReadWeights(p, weights.output, 2 * NetworkHidden, NetworkOutputBound))
    return "weights out of range";
  weights.outputBias = static_cast<std::int32_t>(Word32(p));
  if (weights.outputBias > NetworkOutputBiasBound || weights.outputBias < -NetworkOutputBiasBound)
    return "weights out of range";
  return nullptr;
}

const char* UseBuiltInNetwork() {
  const std::size_t size = static_cast<std::size_t>(BuiltInNetworkEnd - BuiltInNetworkData);
  const char* problem = ReadNetwork(BuiltInNetworkData, size, Network);
  std::snprintf(InUseName, sizeof InUseName, "built-in");
  return problem;
}

bool LoadNetworkFile(const char* fileName, char* message, std::size_t messageSize) {
  std::FILE* file = std::fopen(fileName, "rb");
  if (!file) {
    std::snprintf(message, messageSize, "cannot open network file %s (%s); the %s network stays in use", fileName,
                  std::strerror(errno), InUseName);
    return false;
  }
  // One byte more than a network needs tells a file that is too long.
  std::vector<std::uint8_t> bytes(NetworkFileBytes + 1);
  const std::size_t size = std::fread(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  static NetworkWeights candidate;
  if (const char* problem = ReadNetwork(bytes.data(), size, candidate)) {
    std::snprintf(message, messageSize, "network file %s refused: %s (a network is %zu bytes); the %s network stays in use",
                  fileName, problem, NetworkFileBytes, InUseName);
    return false;
  }
  Network = candidate;
  std::snprintf(InUseName, sizeof InUseName, "%s", fileName);
  std::snprintf(message, messageSize, "network file %s loaded", fileName);
  return true;
}

const char* NetworkInUseName() { return InUseName; }
