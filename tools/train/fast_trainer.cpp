// The evaluation network's trainer without torch: the same network, target,
// loss, Adam, clipping, cosine learning rate and network file as
// train_network.py, about nine times faster on the same threads. The first
// layer's gradient is summed only over the rows a batch's pieces touch, each
// thread into its own copy; one pass per row then reduces, steps Adam, clips.
//
//   g++ -O3 -march=native -fopenmp -o fast_trainer tools/train/fast_trainer.cpp
//   ./fast_trainer --out net.nnue [options] DATA.bin...
//
// Options as train_network.py's: --hidden 256 --wdl 0.3 --epochs 10
// --superbatches 0 --superbatch-batches 1024 --batch-size 16384 --lr 0.001
// --final-lr-factor 0.01 --holdout 0.01 --max-positions N --seed 1
// --threads 8 --report-every 50; and --seconds S, which ends the run after S
// seconds of training (for measuring speed). The run is repeatable for the
// same seed and threads, though not the same as torch's for the same seed.
#include <omp.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Trains a network with one hidden layer that scores a chess position for the side to move, and
// writes it out in integers. Records are decoded once into feature lists with a fixed target; each
// batch then runs forward and backward in parallel, every thread adding to its own gradient, and
// after the threads join one step merges, applies and clears the gradients. The weights are
// therefore read-only while a batch runs and change only between batches. After each stage the
// network is rounded and saved, and the held-out positions are scored if there are any. At the end
// a few fixed positions go through both the float and the integer evaluation, so the two can be
// compared.
constexpr int Inputs = 768;
constexpr int MaxPieces = 32;
// The clips bound the rounded weights: 1.95 * 255 rounds to 497 and 1.98 * 256 to 507. A
// first-layer sum of 32 rows and the bias then stays within 33 * 497 = 16401, which fits 16 bits.
constexpr float FtClip = 1.95f;
constexpr float OutClip = 1.98f;

// Only the first count entries of white are valid. A feature is colour * 384 + type * 64 + square,
// with White as colour 0, types in the order pawn, knight, bishop, rook, queen, king, and a1 as
// square 0. The target is the mover's expected score from 0 to 1, fixed at loading.
struct Position {
  std::uint16_t white[MaxPieces];  // features from White's view
  std::uint8_t count;
  std::uint8_t blackToMove;
  float target;
};

// A superbatches value above 0 replaces epochs as the length of the run. A negative maxPositions
// means no limit, and finalLrFactor is a fraction of lr, not a rate.
struct Options {
  int threads = 8, hidden = 256, batchSize = 16384, epochs = 10, superbatches = 0;
  int superbatchBatches = 1024, reportEvery = 50;
  long maxPositions = -1;
  unsigned seed = 1;
  double lr = 0.001, finalLrFactor = 0.01, wdl = 0.3, holdout = 0.01, seconds = 1e30;
  // The network sees no castling rights, so a position and its mirror image
  // (files a and h swapped) are worth the same: half the training positions,
  // drawn afresh each time, are shown mirrored.
  bool mirror = false;
  std::string out;
  std::vector<std::string> data;
};

// Turns a feature into the same piece seen from Black's side: the colours swap and the rank is
// flipped, while type and file stay. A white pawn on e2 is feature 12 and becomes 384 + (12 ^ 56)
// = 436, an enemy pawn on e7.
int BlackFeature(int white) {
  int own = white / 384, rest = white % 384;
  return (1 - own) * 384 + (rest / 64) * 64 + ((rest % 64) ^ 56);
}

float Sigmoid(float x) { return 1.0f / (1.0f + std::exp(-x)); }

// Unpacks one 32-byte record: occupancy in bytes 0 to 7, a four-bit piece code per occupied square
// in 8 to 23, the score at 24, the result at 26 and the side to move at 27. Returning false may
// leave p half filled, so the caller must not use it then.
bool DecodeRecord(const std::uint8_t* r, double wdl, Position& p) {
  std::uint64_t occupancy;
  std::memcpy(&occupancy, r, 8);
  std::int16_t score;
  std::memcpy(&score, r + 24, 2);
  int result = r[26], stm = r[27];
  // The piece count must be checked before the loop, since more than 32 pieces would run past both
  // the 16 bytes of codes and the white array.
  if (__builtin_popcountll(occupancy) > MaxPieces || result > 2 || stm > 1) return false;
  p.count = 0;
  for (std::uint64_t bits = occupancy; bits; bits &= bits - 1) {
    int square = __builtin_ctzll(bits), slot = p.count;
    // Codes follow the occupied squares in ascending order, two to a byte with the low half first.
    // Bit 3 is the colour and the low three bits are the type, so types 6 and 7 are refused.
    int code = (r[8 + slot / 2] >> (slot % 2 * 4)) & 15;
    if ((code & 7) > 5) return false;
    p.white[p.count++] = std::uint16_t((code >> 3) * 384 + (code & 7) * 64 + square);
  }
  p.blackToMove = std::uint8_t(stm);
  // Score and result are stored from White's view and turned to the mover's here. With Black to
  // move, score -400, result 0 and wdl 0.3, the target is 0.3 * 1 + 0.7 * Sigmoid(1), about 0.81.
  float scoreStm = stm ? -score : score;
  float resultStm = stm ? 1.0f - result / 2.0f : result / 2.0f;
  p.target = float(wdl * resultStm + (1 - wdl) * Sigmoid(scoreStm / 400.0f));
  return true;
}

// Whole records only: a file still being written may end in part of one.
std::vector<Position> Load(const Options& o, long& dropped) {
  std::vector<Position> positions;
  std::vector<std::uint8_t> buffer(32 << 16);
  // Counts down across all the files, dropped records included. Starting from -1 it never reaches
  // 0, which is how the default reads everything.
  long left = o.maxPositions;
  dropped = 0;
  for (const auto& path : o.data) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) { std::perror(path.c_str()); std::exit(1); }
    Position p;
    size_t got;
    // With an element size of 32, fread returns the number of complete records, so a partial one
    // at the end is not counted.
    while (left != 0 && (got = std::fread(buffer.data(), 32, buffer.size() / 32, f)) > 0) {
      for (size_t r = 0; r < got && left != 0; ++r, --left) {
        if (DecodeRecord(&buffer[32 * r], o.wdl, p)) positions.push_back(p);
        else ++dropped;
      }
    }
    std::fclose(f);
  }
  return positions;
}

// Running means of the gradient and of its square, index for index with the weights they belong
// to. They start at zero, which is why Stepper needs its corrections.
struct Adam {
  std::vector<float> m, v;
  explicit Adam(size_t n) : m(n), v(n) {}
};

// Row f of ft starts at f * h. In out, the first h weights belong to the mover's accumulator and
// the next h to the opponent's, so the order in Forward, TrainPosition and EvaluateQuantized must
// agree.
struct Net {
  int h;
  std::vector<float> ft, ftBias, out;  // ft feature-major, out 2h
  float outBias = 0;
};

// Thread-local gradients: a touched-row flag keeps the reduction to the rows
// some piece of the batch lit.
struct Grad {
  std::vector<float> ft, ftBias, out;
  std::vector<std::uint8_t> touched;
  float outBias = 0;
  double loss = 0;
  Grad(int h) : ft(size_t(Inputs) * h), ftBias(h), out(2 * h), touched(Inputs) {}
};

// Adds up the rows of the features that are present instead of multiplying by all 768 inputs. acc
// must have room for h floats.
void Accumulate(const Net& n, const std::uint16_t* features, int count, float* acc) {
  std::copy(n.ftBias.begin(), n.ftBias.end(), acc);
  for (int k = 0; k < count; ++k) {
    const float* row = &n.ft[size_t(features[k]) * n.h];
    for (int i = 0; i < n.h; ++i) acc[i] += row[i];
  }
}

// The mover's own pieces always come out as features 0 to 383 of stm, whichever colour moves. One
// of the two pointers leads into p and the other into the caller's black buffer, so both must
// outlive their use.
void Features(const Position& p, std::uint16_t* black, const std::uint16_t*& stm,
              const std::uint16_t*& other) {
  for (int k = 0; k < p.count; ++k) black[k] = std::uint16_t(BlackFeature(p.white[k]));
  stm = p.blackToMove ? black : p.white;
  other = p.blackToMove ? p.white : black;
}

// The float output; work holds the two accumulators afterwards.
float Forward(const Net& n, const std::uint16_t* stm, const std::uint16_t* other, int count, float* work) {
  Accumulate(n, stm, count, work);
  Accumulate(n, other, count, work + n.h);
  float out = n.outBias;
  for (int i = 0; i < 2 * n.h; ++i) out += std::clamp(work[i], 0.0f, 1.0f) * n.out[i];
  return out;
}

// A feature's square is its low six bits, the file the lowest three.
Position Mirrored(const Position& p) {
  Position m = p;
  // Flipping the low three bits turns file e (4) into d (3) and leaves rank, type and colour
  // alone, as those sit in higher parts of the number.
  for (int k = 0; k < p.count; ++k) m.white[k] = std::uint16_t(p.white[k] ^ 7);
  return m;
}

// Whether the i-th position of batch step is shown mirrored: a hash of the
// two, so that a run repeats itself whatever the threads.
bool MirrorAt(long step, int i) {
  std::uint64_t z = std::uint64_t(step) * 0x9E3779B97F4A7C15ULL + std::uint64_t(i) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 31)) * 0x94D049BB133111EBULL;
  return (z >> 40) & 1;
}

// Runs one position forward, then adds the gradient of its squared error to g. work needs 4 * h
// floats: Forward fills the first half with the accumulators, and the second half takes the
// gradients with respect to them.
void TrainPosition(const Net& n, const Position& p, float scale, Grad& g, float* work) {
  const int h = n.h;
  std::uint16_t black[MaxPieces];
  const std::uint16_t *stmFeatures, *otherFeatures;
  Features(p, black, stmFeatures, otherFeatures);
  float out = Forward(n, stmFeatures, otherFeatures, p.count, work);
  float s = Sigmoid(out), err = s - p.target;
  g.loss += double(err) * err;
  // Derivative of (s - target)^2 through the sigmoid. scale is one over the batch size, so the
  // summed gradients are the batch's mean, while g.loss stays a plain sum that main divides.
  float dOut = 2 * err * s * (1 - s) * scale;
  g.outBias += dOut;
  float* dAcc = work + 2 * h;
  for (int i = 0; i < 2 * h; ++i) {
    float a = work[i];
    g.out[i] += dOut * std::clamp(a, 0.0f, 1.0f);
    // The clamp is flat outside 0 to 1, so a unit beyond either end passes no gradient to its rows
    // or bias.
    dAcc[i] = (a > 0.0f && a < 1.0f) ? dOut * n.out[i] : 0.0f;
  }
  // Both views share one set of biases and one set of rows, so each receives the gradient of both
  // accumulators.
  for (int i = 0; i < h; ++i) g.ftBias[i] += dAcc[i] + dAcc[h + i];
  for (int side = 0; side < 2; ++side) {
    const std::uint16_t* features = side == 0 ? stmFeatures : otherFeatures;
    const float* d = dAcc + side * h;
    for (int k = 0; k < p.count; ++k) {
      float* row = &g.ft[size_t(features[k]) * h];
      // ApplyGradients reads and clears only flagged rows. A row written without its flag would
      // miss this step and leak into a later batch.
      g.touched[features[k]] = 1;
      for (int i = 0; i < h; ++i) row[i] += d[i];
    }
  }
}

// c1 and c2 undo the zero start of the means. At the first step m is 0.1 * grad and c1 is 0.1, so
// m / c1 is grad itself and the weight moves by about lr, whatever the gradient's size.
struct Stepper {
  float lr, c1, c2;  // learning rate with Adam's bias corrections
  void Update(float& w, float grad, float& m, float& v, float clip) const {
    m = 0.9f * m + 0.1f * grad;
    v = 0.999f * v + 0.001f * grad * grad;
    w -= lr / c1 * m / (std::sqrt(v / c2) + 1e-8f);
    // Clipping after every step keeps the weights within what Quantize can store.
    w = std::clamp(w, -clip, clip);
  }
};

// Sums the threads' gradients a row at a time, steps Adam and clears them.
void ApplyGradients(Net& n, std::vector<Grad>& grads, Adam& aFt, Adam& aFtb, Adam& aOut,
                    Adam& aOb, const Stepper& st) {
  // Must run after the batch's threads have joined, as it writes both the weights and every
  // thread's gradients. Each row is handled by one thread alone, so no locks are needed, and
  // adding the copies in thread order keeps the rounding repeatable.
  const int h = n.h;
  const int threads = int(grads.size());
#pragma omp parallel for schedule(dynamic, 8)
  for (int row = 0; row < Inputs; ++row) {
    bool any = false;
    for (auto& g : grads) any |= g.touched[row] != 0;
    // An untouched row still moves while Adam's momentum lasts, as in torch.
    float sum[1024];
    std::fill(sum, sum + h, 0.0f);
    if (any)
      for (int t = 0; t < threads; ++t) {
        if (!grads[t].touched[row]) continue;
        float* gr = &grads[t].ft[size_t(row) * h];
        for (int i = 0; i < h; ++i) { sum[i] += gr[i]; gr[i] = 0; }
        grads[t].touched[row] = 0;
      }
    size_t base = size_t(row) * h;
    for (int i = 0; i < h; ++i)
      st.Update(n.ft[base + i], sum[i], aFt.m[base + i], aFt.v[base + i], FtClip);
  }
  for (int i = 0; i < h; ++i) {
    float s = 0;
    for (auto& g : grads) { s += g.ftBias[i]; g.ftBias[i] = 0; }
    st.Update(n.ftBias[i], s, aFtb.m[i], aFtb.v[i], FtClip);
  }
  for (int i = 0; i < 2 * h; ++i) {
    float s = 0;
    for (auto& g : grads) { s += g.out[i]; g.out[i] = 0; }
    st.Update(n.out[i], s, aOut.m[i], aOut.v[i], OutClip);
  }
  float s = 0;
  for (auto& g : grads) { s += g.outBias; g.outBias = 0; }
  // The output bias becomes a 32-bit integer, so its limit is so wide that it hardly ever acts.
  st.Update(n.outBias, s, aOb.m[0], aOb.v[0], 1e9f);
}

// Scales: 255 for ft and ftBias, so that 255 stands for an activation of 1; 256 for out; and their
// product 65280 for outBias, the unit of the summed output.
struct Quantized {
  std::vector<std::int16_t> ft, ftBias, out;
  std::int32_t outBias;
};

// Rounding half to even, as Python's round() in train_network.py.
Quantized Quantize(const Net& n) {
  auto q = [](const std::vector<float>& v, float scale) {
    std::vector<std::int16_t> r(v.size());
    for (size_t i = 0; i < v.size(); ++i) r[i] = std::int16_t(std::nearbyint(v[i] * scale));
    return r;
  };
  return {q(n.ft, 255), q(n.ftBias, 255), q(n.out, 256), std::int32_t(std::nearbyint(n.outBias * 255 * 256))};
}

// Through a temporary file and a rename, so a reader never sees half a network.
void Write(const Net& n, const std::string& path) {
  Quantized q = Quantize(n);
  std::string temporary = path + ".tmp";
  std::FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) { std::perror(temporary.c_str()); std::exit(1); }
  // The arrays follow the 8-byte tag and this 16-byte header in the machine's own byte order. With
  // 256 hidden units the file is 24 + 393216 + 512 + 1024 + 4 = 394780 bytes.
  std::uint32_t header[4] = {2, Inputs, std::uint32_t(n.h), 0};
  std::fwrite("VELKORNN", 1, 8, f);
  std::fwrite(header, 4, 4, f);
  std::fwrite(q.ft.data(), 2, q.ft.size(), f);
  std::fwrite(q.ftBias.data(), 2, q.ftBias.size(), f);
  std::fwrite(q.out.data(), 2, q.out.size(), f);
  std::fwrite(&q.outBias, 4, 1, f);
  if (std::fclose(f) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
}

// The engine's integer score, side to move's view, as network_file.evaluate_fen.
int EvaluateQuantized(const Quantized& q, int h, const std::uint16_t* stm, const std::uint16_t* other,
                      int count) {
  // Multiplying by 400 below can pass 32 bits, hence the long.
  long total = q.outBias;
  for (int side = 0; side < 2; ++side) {
    const std::uint16_t* features = side == 0 ? stm : other;
    for (int i = 0; i < h; ++i) {
      int acc = q.ftBias[i];
      for (int k = 0; k < count; ++k) acc += q.ft[size_t(features[k]) * h + i];
      // Clamping to 0 to 255 is the float clamp to 0 to 1 at scale 255, and the weight adds the
      // factor 256.
      total += long(std::clamp(acc, 0, 255)) * q.out[side * h + i];
    }
  }
  // A total of 6528 is a float output of 0.1 and gives 40 centipawns. The factor 400 is the
  // divisor used on the scores in DecodeRecord, and the division truncates toward zero.
  return int(total * 400 / (255 * 256));
}

// Reads only the piece placement and the side to move, and checks nothing: it expects a
// well-formed FEN of at most 32 pieces. Features are numbered as in DecodeRecord, and the target
// stays 0.
Position FromFen(const std::string& fen) {
  Position p{};
  int rank = 7, file = 0;
  size_t at = 0;
  for (; at < fen.size() && fen[at] != ' '; ++at) {
    char c = fen[at];
    if (c == '/') { --rank, file = 0; continue; }
    if (c >= '1' && c <= '8') { file += c - '0'; continue; }
    int type = int(std::string("pnbrqk").find(char(std::tolower(c))));
    int colour = std::isupper(c) ? 0 : 1;
    p.white[p.count++] = std::uint16_t(colour * 384 + type * 64 + rank * 8 + file++);
  }
  p.blackToMove = at + 1 < fen.size() && fen[at + 1] == 'b';
  return p;
}

// The two numbers on a line should lie close together; a wide gap points to rounding or to the two
// evaluations falling out of step.
void PrintReference(const Net& n) {
  const char* fens[] = {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                        "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                        "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"};
  Quantized q = Quantize(n);
  std::vector<float> work(2 * size_t(n.h));
  std::printf("reference positions, centipawns from the side to move's view: float, engine integer\n");
  for (const char* fen : fens) {
    Position p = FromFen(fen);
    std::uint16_t black[MaxPieces];
    const std::uint16_t *stm, *other;
    Features(p, black, stm, other);
    float out = Forward(n, stm, other, p.count, work.data());
    std::printf("  %8.1f %6d  %s\n", out * 400, EvaluateQuantized(q, n.h, stm, other, p.count), fen);
  }
}

// Mean squared error over the held positions, never mirrored, so the figures of different stages
// compare. Each thread has its own work buffer; an empty set gives 0.
double HeldOutLoss(const Net& n, const std::vector<Position>& positions, const std::vector<int>& held) {
  double total = 0;
#pragma omp parallel reduction(+ : total)
  {
    std::vector<float> work(2 * size_t(n.h));
#pragma omp for schedule(static)
    for (size_t i = 0; i < held.size(); ++i) {
      const Position& p = positions[held[i]];
      std::uint16_t black[MaxPieces];
      const std::uint16_t *stm, *other;
      Features(p, black, stm, other);
      float err = Sigmoid(Forward(n, stm, other, p.count, work.data())) - p.target;
      total += double(err) * err;
    }
  }
  return held.empty() ? 0 : total / held.size();
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves i past the value, so the loop does not take it for an option or a data file. A value
    // may therefore start with a dash.
    auto next = [&]() {
      if (i + 1 >= argc) { std::fprintf(stderr, "%s needs a value\n", a.c_str()); std::exit(2); }
      return std::string(argv[++i]);
    };
    if (a == "--threads") o.threads = std::stoi(next());
    else if (a == "--hidden") o.hidden = std::stoi(next());
    else if (a == "--batch-size") o.batchSize = std::stoi(next());
    else if (a == "--epochs") o.epochs = std::stoi(next());
    else if (a == "--superbatches") o.superbatches = std::stoi(next());
    else if (a == "--superbatch-batches") o.superbatchBatches = std::stoi(next());
    else if (a == "--report-every") o.reportEvery = std::stoi(next());
    else if (a == "--max-positions") o.maxPositions = std::stol(next());
    else if (a == "--seed") o.seed = unsigned(std::stoul(next()));
    else if (a == "--lr") o.lr = std::stod(next());
    else if (a == "--final-lr-factor") o.finalLrFactor = std::stod(next());
    else if (a == "--wdl") o.wdl = std::stod(next());
    else if (a == "--holdout") o.holdout = std::stod(next());
    else if (a == "--seconds") o.seconds = std::stod(next());
    else if (a == "--out") o.out = next();
    else if (a == "--mirror") o.mirror = true;
    else if (a.rfind("--", 0) == 0) { std::fprintf(stderr, "unknown option %s\n", a.c_str()); std::exit(2); }
    else o.data.push_back(a);
  }
  if (o.data.empty() || o.out.empty() || o.hidden < 1 || o.hidden > 1024) {
    std::fprintf(stderr, "usage: fast_trainer --out NET [options] DATA.bin... (hidden 1 to 1024)\n");
    std::exit(2);
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  Options o = Parse(argc, argv);
  omp_set_num_threads(o.threads);
  auto started = std::chrono::steady_clock::now();
  auto seconds = [&]() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  };
  long dropped;
  std::vector<Position> positions = Load(o, dropped);
  std::printf("loaded %zu positions (%ld senseless records dropped) in %.1f s\n", positions.size(), dropped,
              seconds());

  // One generator serves the split, the initial weights and every later shuffle, so adding or
  // moving a draw changes all that follows for the same seed.
  std::mt19937_64 rng(o.seed);
  std::vector<int> order(positions.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  std::shuffle(order.begin(), order.end(), rng);
  // The split is made once, before training, and later shuffles touch only train, so held-out
  // positions never enter a batch. A million positions at 0.01 hold out 10000.
  size_t held = size_t(std::llround(positions.size() * o.holdout));
  std::vector<int> heldOut(order.begin(), order.begin() + held);
  std::vector<int> train(order.begin() + held, order.end());
  if (train.size() < size_t(o.batchSize)) {
    std::fprintf(stderr, "fewer training positions (%zu) than a batch (%d)\n", train.size(), o.batchSize);
    return 1;
  }
  const bool bySuperbatch = o.superbatches > 0;
  const int stages = bySuperbatch ? o.superbatches : o.epochs;
  // An epoch drops the remainder: 990000 positions make 60 batches of 16384, and the 6960 left
  // over are not shown in that pass. A superbatch has a fixed length and may span several
  // shuffles.
  const long stageBatches = bySuperbatch ? o.superbatchBatches : long(train.size() / o.batchSize);
  const char* stageName = bySuperbatch ? "superbatch" : "epoch";
  const double totalBatches = double(stages) * stageBatches;
  std::printf("%zu training, %zu held out; %d x %s of %ld batches of %d; hidden %d, wdl %.2f, %d threads%s\n",
              train.size(), held, stages, stageName, stageBatches, o.batchSize, o.hidden, o.wdl, o.threads,
              o.mirror ? ", mirrored halves" : "");

  const int h = o.hidden;
  // The biases centre the accumulators on 0.25, inside the range where the clamp passes a
  // gradient.
  Net n{h, std::vector<float>(size_t(Inputs) * h), std::vector<float>(h, 0.25f), std::vector<float>(2 * h)};
  // The initial spread of train_network.py: see there.
  std::normal_distribution<float> ftInit(0.0f, 0.1f);
  for (float& w : n.ft) w = ftInit(rng);
  float bound = 1.0f / std::sqrt(2.0f * h);
  std::uniform_real_distribution<float> outInit(-bound, bound);
  for (float& w : n.out) w = outInit(rng);

  Adam aFt(n.ft.size()), aFtb(h), aOut(2 * h), aOb(1);
  std::vector<Grad> grads(o.threads, Grad(h));
  // Starting at the end makes the first batch shuffle.
  size_t cursor = train.size();
  const double finalLr = o.lr * o.finalLrFactor;
  auto lrAt = [&](long step) {
    // Half a cosine from lr down to finalLr over the planned batches: with the defaults 0.001 at
    // the start, 0.000505 halfway and 0.00001 at the end. A run ended by --seconds stops partway
    // down this curve.
    return finalLr + (o.lr - finalLr) * 0.5 * (1 + std::cos(M_PI * step / totalBatches));
  };
  if (held) std::printf("before training held-out loss %.6f\n", HeldOutLoss(n, positions, heldOut));

  const double trainStart = seconds();
  long step = 0;
  bool outOfTime = false;
  for (int stage = 1; stage <= stages && !outOfTime; ++stage) {
    double since = seconds(), lossSum = 0;
    long sinceBatches = 0;
    for (long b = 1; b <= stageBatches; ++b) {
      if (cursor + o.batchSize > train.size()) {
        std::shuffle(train.begin(), train.end(), rng);
        cursor = 0;
      }
      const int* batch = &train[cursor];
      cursor += o.batchSize;
      const float scale = 1.0f / o.batchSize;
#pragma omp parallel
      {
        // The thread number indexes grads, which has o.threads entries; omp_set_num_threads at the
        // top of main keeps the team within that.
        Grad& g = grads[omp_get_thread_num()];
        std::vector<float> work(4 * size_t(h));
#pragma omp for schedule(static)
        // The static schedule gives a thread the same positions in every run, which repeatable
        // sums depend on.
        for (int i = 0; i < o.batchSize; ++i) {
          const Position& p = positions[batch[i]];
          if (o.mirror && MirrorAt(step, i))
            TrainPosition(n, Mirrored(p), scale, g, work.data());
          else
            TrainPosition(n, p, scale, g, work.data());
        }
      }
      double loss = 0;
      // The loss is cleared here because ApplyGradients leaves it alone.
      for (auto& g : grads) { loss += g.loss; g.loss = 0; }
      // Adam counts steps from 1; with an exponent of 0 both corrections would be 0 and the update
      // would divide by them.
      Stepper st{float(lrAt(step)), float(1 - std::pow(0.9, double(step + 1))),
                 float(1 - std::pow(0.999, double(step + 1)))};
      ApplyGradients(n, grads, aFt, aFtb, aOut, aOb, st);
      ++step;
      lossSum += loss / o.batchSize;
      ++sinceBatches;
      // The clock is checked after each whole batch. The stage cut short still reports, writes its
      // network and scores the held-out set before the outer loop ends.
      outOfTime = seconds() - trainStart >= o.seconds;
      if (b % o.reportEvery == 0 || b == stageBatches || outOfTime) {
        double now = seconds();
        std::printf("%s %d batch %ld/%ld loss %.6f lr %.2e %.0f positions/s\n", stageName, stage, b, stageBatches,
                    lossSum / sinceBatches, lrAt(step), sinceBatches * double(o.batchSize) / (now - since));
        std::fflush(stdout);
        since = now, lossSum = 0, sinceBatches = 0;
      }
      if (outOfTime) break;
    }
    Write(n, o.out);
    std::printf("%s %d: network written to %s\n", stageName, stage, o.out.c_str());
    if (held) std::printf("%s %d held-out loss %.6f\n", stageName, stage, HeldOutLoss(n, positions, heldOut));
    std::fflush(stdout);
  }
  // Includes the time spent writing networks and scoring held-out positions, so this rate can be
  // lower than those printed during the stages.
  double elapsed = seconds() - trainStart;
  std::printf("%ld batches of %d in %.1f s of training: %.0f positions/s on %d threads\n", step, o.batchSize,
              elapsed, step * double(o.batchSize) / elapsed, o.threads);
  PrintReference(n);
  return 0;
}
