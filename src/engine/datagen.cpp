/*
 * Generates training data by self-play: forked worker processes play games, and the parent gathers
 * their positions into one output file. Data flows one way, from the game loop in RunWorker
 * through a pipe per worker to ReadFromWorker, which passes whole records to the file. The parent
 * polls the pipes, and standard input where that makes sense, until the target is reached, a stop
 * is asked for, a write fails or no worker is left. Then the workers are ended and their pipes
 * drained before the file is closed. Processes share no memory after the fork, so each worker has
 * its own tables, hash table and random numbers.
 */
#include "engine/datagen.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "board/threadstate.h"
#include "engine/selfplay.h"
#include "eval/inittables.h"
#include "search/hashtable.h"
#include "search/searchstack.h"
#include "search/searchstyles.h"
#include "search/searchthreads.h"

namespace {

// Each worker searches alone, on a table this size: a few thousand nodes a
// move fill a small part of it, and a small table clears fast at each game.
constexpr int WorkerTableBits = 17;

// ParseArguments fills this in, and LoadOpenings may still add a file or change the random plies,
// so both must run before the fork: each worker plays by the copy it gets there. The strings point
// into argv or at literals and are not owned.
struct DatagenSettings {
  const char* output = nullptr;
  int workers = 1;
  std::uint64_t seed = 1;
  std::uint64_t targetPositions = 0;  // 0: until stopped
  std::vector<const char*> openingFiles;
  SelfPlaySettings play;
};

const char* const DatagenUsage =
    "usage: velkor datagen OUTPUT [--threads N] [--nodes N] [--positions N] [--seed N] [--openings FILE]...\n"
    "  plays Modern against itself and appends training positions to OUTPUT;\n"
    "  --threads: worker processes (default: all cores); --nodes: per move (default 5000);\n"
    "  --positions: stop after this many (default: until Ctrl-C or end of input);\n"
    "  --openings: a .book or PGN file of opening lines, may repeat (default: Velkor.book if present)\n";

// Takes a decimal number that fills the whole text and lies in low..high; on failure value keeps
// what it had. errno is cleared first because strtoull sets it on overflow but does not reset it
// on success. strtoull also accepts a minus sign and wraps the number round, hence the look at the
// first character.
bool ParseCount(const char* text, std::uint64_t low, std::uint64_t high, std::uint64_t& value) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long parsed = std::strtoull(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || parsed < low || parsed > high || text[0] == '-') return false;
  value = parsed;
  return true;
}

// Options come in pairs after the output name, so the loop steps by two and a last option without
// its value is an error. A number out of range fails its own branch and falls through to the final
// else, as an unknown option does. When an option other than --openings is repeated, the last one
// counts.
bool ParseArguments(int argc, char** argv, DatagenSettings& settings) {
  if (argc < 3 || argv[2][0] == '-') return false;
  settings.output = argv[2];
  const unsigned cores = std::thread::hardware_concurrency();
  settings.workers = cores > 0 ? static_cast<int>(cores) : 1;
  for (int i = 3; i < argc; i += 2) {
    if (i + 1 >= argc) return false;
    const char* option = argv[i];
    const char* value = argv[i + 1];
    std::uint64_t number = 0;
    if (std::strcmp(option, "--openings") == 0) {
      settings.openingFiles.push_back(value);
    } else if (std::strcmp(option, "--threads") == 0 && ParseCount(value, 1, 512, number)) {
      settings.workers = static_cast<int>(number);
    } else if (std::strcmp(option, "--nodes") == 0 && ParseCount(value, 1, 100000000, number)) {
      settings.play.nodes = number;
    } else if (std::strcmp(option, "--positions") == 0 && ParseCount(value, 1, ~0ULL, number)) {
      settings.targetPositions = number;
    } else if (std::strcmp(option, "--seed") == 0 && ParseCount(value, 0, ~0ULL, number)) {
      settings.seed = number;
    } else {
      return false;
    }
  }
  return true;
}

bool LoadOpenings(DatagenSettings& settings, std::vector<OpeningLine>& openings) {
  // The default book is tried only when no file was named; its absence is no error, whereas any
  // listed file that fails to load ends the command.
  if (settings.openingFiles.empty() && access("Velkor.book", R_OK) == 0) settings.openingFiles.push_back("Velkor.book");
  for (const char* file : settings.openingFiles)
    if (!LoadOpeningLines(file, openings)) return false;
  if (openings.empty()) {
    // Without lines the random plies alone make the openings.
    settings.play.minRandomPlies = 6;
    settings.play.maxRandomPlies = 10;
  }
  return true;
}

// ---- The workers -----------------------------------------------------------

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  // A write to a pipe may take only part of the data, so the loop goes on from where the last one
  // stopped. With SIGPIPE ignored, a vanished parent shows up here as a failed write, and the
  // worker then exits.
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Gives each worker its own random sequence, reproducible from the run's seed. The multiplier is
// odd, so different worker numbers give different products modulo 2^64 and therefore different
// starting states; worker + 1 keeps worker 0 from using the bare seed.
std::uint64_t WorkerSeed(std::uint64_t seed, int worker) {
  SelfPlayRandom mix{seed ^ (0xD1B54A32D192ED03ULL * static_cast<std::uint64_t>(worker + 1))};
  return mix.Next();
}

// A worker plays games until the parent ends it, sending each finished
// game's positions, results filled in, down its pipe.
[[noreturn]] void RunWorker(int fd, int worker, const DatagenSettings& settings,
                            const std::vector<OpeningLine>& openings) {
  signal(SIGINT, SIG_IGN);  // Ctrl-C reaches the whole group; the parent decides
  signal(SIGTERM, SIG_DFL);  // the parent's way of ending a worker
  InitTables();
  SetSearchThreads(1);
  ResizeHashTable(WorkerTableBits);
  ActiveSearchStyle = SearchStyle::Modern;
  CurrentPly = SearchStack;
  SelfPlayRandom random{WorkerSeed(settings.seed, worker)};
  std::vector<TrainingRecord> kept;
  for (;;) {
    kept.clear();
    PlaySelfPlayGame(random, openings, settings.play, kept);
    // A game of no kept position still says the worker lives: an empty write
    // is not sent, so nothing is lost by skipping it.
    if (!kept.empty() && !WriteAll(fd, kept[0].bytes, kept.size() * sizeof(TrainingRecord))) _exit(0);
  }
}

// ---- The parent: gathering, progress, stopping -------------------------------

volatile sig_atomic_t Interrupted = 0;
// Does no more than set a flag, as little else is allowed in a signal handler; the main loop tests
// it on each pass.
void OnInterrupt(int) { Interrupted = 1; }

// The parent's view of one worker; fd is the read end of its pipe. Once open is false the pipe is
// no longer polled or read, but the descriptor stays open until StopWorkers closes it.
struct Worker {
  pid_t pid = -1;
  int fd = -1;
  std::vector<std::uint8_t> pending;  // bytes of a record not yet whole
  bool open = false;
};

// The output file and its state. written counts records, not bytes, and includes those found in
// the file at the start, so it can be compared directly with the target.
struct Gathering {
  std::FILE* file = nullptr;
  std::uint64_t written = 0;
  bool failed = false;
};

// Reads from a pipe can end in the middle of a record. Only the whole ones go to the file, which
// keeps records of different workers from being mixed; the rest waits for the next read. If a
// record had 40 bytes, 100 pending bytes would give 80 written and 20 kept.
void WriteWholeRecords(Worker& worker, Gathering& gathering) {
  const std::size_t whole = worker.pending.size() / TrainingRecordBytes * TrainingRecordBytes;
  if (whole == 0) return;
  if (std::fwrite(worker.pending.data(), 1, whole, gathering.file) != whole) gathering.failed = true;
  gathering.written += whole / TrainingRecordBytes;
  worker.pending.erase(worker.pending.begin(), worker.pending.begin() + static_cast<long>(whole));
}

// False once the worker's pipe has ended.
bool ReadFromWorker(Worker& worker, Gathering& gathering) {
  std::uint8_t buffer[1 << 16];
  const ssize_t got = read(worker.fd, buffer, sizeof buffer);
  // An interrupted or empty read does not mean the worker has gone; other errors are treated like
  // the end of the pipe.
  if (got < 0) return errno == EINTR || errno == EAGAIN;
  if (got == 0) return false;
  worker.pending.insert(worker.pending.end(), buffer, buffer + got);
  WriteWholeRecords(worker, gathering);
  return true;
}

bool StartWorkers(std::vector<Worker>& workers, const DatagenSettings& settings,
                  const std::vector<OpeningLine>& openings) {
  workers.resize(static_cast<std::size_t>(settings.workers));
  for (int i = 0; i < settings.workers; ++i) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    // Buffered output is flushed before the fork, or the child would inherit a copy and might
    // write it a second time.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      close(fds[0]);
      // The child also inherits the read ends of the earlier workers' pipes. Kept open here, they
      // would stop those workers from getting a write error once the parent has gone.
      for (int j = 0; j < i; ++j) close(workers[static_cast<std::size_t>(j)].fd);
      RunWorker(fds[1], i, settings, openings);
    }
    // The parent must give up its copy of the write end: a pipe reports its end only when no
    // process holds it open for writing. It also keeps later children from inheriting it.
    close(fds[1]);
    workers[static_cast<std::size_t>(i)] = Worker{pid, fds[0], {}, true};
  }
  return true;
}

// Standard input ends the run at its end or on a line "quit" or "stop", when
// it is a terminal or a pipe (not when it is /dev/null, as for a job in the
// background).
bool WatchInput() {
  struct stat info;
  if (fstat(STDIN_FILENO, &info) != 0) return false;
  return isatty(STDIN_FILENO) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode);
}

// line carries an unfinished line from one call to the next: "qu" and then "it\n" still make
// "quit". Each complete line is checked and removed, and other words are ignored. The end of input
// or a real read error also stops the run.
bool InputSaysStop(std::string& line) {
  char buffer[256];
  const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
  if (got < 0) return errno != EINTR && errno != EAGAIN;
  if (got == 0) return true;
  line.append(buffer, static_cast<std::size_t>(got));
  for (std::size_t end; (end = line.find('\n')) != std::string::npos; line.erase(0, end + 1)) {
    const std::string word = line.substr(0, end);
    if (word == "quit" || word == "stop" || word == "quit\r" || word == "stop\r") return true;
  }
  return false;
}

void PrintProgress(std::uint64_t positions, std::uint64_t startCount, double seconds, std::uint64_t target,
                   bool last) {
  // The rate covers this run only. With 2000 positions at the start, 12000 now and 50 seconds gone
  // it is 200 a second; a target of 32000 then leaves 20000, or 100 seconds, shown as 0:01:40.
  // Without a target or a rate no time left is shown.
  const double rate = seconds > 0 ? static_cast<double>(positions - startCount) / seconds : 0;
  char left[64] = "";
  if (target > 0 && rate > 0) {
    const std::uint64_t remaining = positions >= target ? 0 : target - positions;
    const long secondsLeft = static_cast<long>(static_cast<double>(remaining) / rate);
    std::snprintf(left, sizeof left, ", %ld:%02ld:%02ld left", secondsLeft / 3600, secondsLeft / 60 % 60,
                  secondsLeft % 60);
  }
  // The carriage return overwrites the previous report, and the trailing spaces cover what a
  // longer one left behind.
  std::fprintf(stderr, "\rdatagen: %llu positions, %.0f a second, %.0f s%s   %s",
               static_cast<unsigned long long>(positions), rate, seconds, left, last ? "\n" : "");
  std::fflush(stderr);
}

// Records already in the file count towards the target; a record cut off
// at its end (a run killed in mid-write) is dropped.
bool OpenOutput(const char* name, Gathering& gathering) {
  struct stat info;
  if (stat(name, &info) == 0) {
    // The cut must come before the file is opened for appending, so that new records start on a
    // record boundary. When the file does not exist, the count stays 0 and fopen creates it.
    const off_t whole = info.st_size / TrainingRecordBytes * TrainingRecordBytes;
    if (whole != info.st_size && truncate(name, whole) != 0) return false;
    if (whole != info.st_size)
      std::fprintf(stderr, "datagen: dropped %lld bytes of a cut-off record at the end of '%s'\n",
                   static_cast<long long>(info.st_size - whole), name);
    gathering.written = static_cast<std::uint64_t>(whole / TrainingRecordBytes);
  }
  gathering.file = std::fopen(name, "ab");
  return gathering.file != nullptr;
}

// Every worker is signalled before the first wait, so they end side by side. A worker blocked on a
// full pipe ends too, since SIGTERM has its default action there. Draining comes last and stops at
// the end of each pipe; an incomplete record left in pending is not written.
void StopWorkers(std::vector<Worker>& workers, Gathering& gathering) {
  for (Worker& worker : workers)
    if (worker.pid > 0) kill(worker.pid, SIGTERM);
  for (Worker& worker : workers)
    if (worker.pid > 0) waitpid(worker.pid, nullptr, 0);
  // What the workers sent before they ended is still in the pipes.
  for (Worker& worker : workers) {
    while (worker.open && ReadFromWorker(worker, gathering)) {
    }
    close(worker.fd);
  }
}

}  // namespace

int DatagenCommand(int argc, char** argv) {
  DatagenSettings settings;
  if (!ParseArguments(argc, argv, settings)) {
    std::fprintf(stderr, "%s", DatagenUsage);
    return 2;
  }
  InitTables();
  std::vector<OpeningLine> openings;
  if (!LoadOpenings(settings, openings)) return 1;
  Gathering gathering;
  if (!OpenOutput(settings.output, gathering)) {
    std::fprintf(stderr, "datagen: cannot write '%s': %s\n", settings.output, std::strerror(errno));
    return 1;
  }
  const std::uint64_t startCount = gathering.written;
  std::fprintf(stderr, "datagen: %d workers, %llu nodes a move, seed %llu, %zu opening lines, %llu positions in '%s'\n",
               settings.workers, static_cast<unsigned long long>(settings.play.nodes),
               static_cast<unsigned long long>(settings.seed), openings.size(),
               static_cast<unsigned long long>(startCount), settings.output);
  // Set up before the workers are forked, so that an early Ctrl-C still leads to an orderly stop.
  // The workers inherit these settings: RunWorker replaces those for SIGINT and SIGTERM and keeps
  // SIGPIPE ignored.
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::vector<Worker> workers;
  if (!StartWorkers(workers, settings, openings)) {
    std::fprintf(stderr, "datagen: cannot start the workers: %s\n", std::strerror(errno));
    StopWorkers(workers, gathering);
    std::fclose(gathering.file);
    return 1;
  }
  const bool watchInput = WatchInput();
  std::string inputLine;
  const auto start = std::chrono::steady_clock::now();
  auto lastReport = start;
  int running = settings.workers;
  bool stop = false;
  while (!stop && !Interrupted && running > 0 && !gathering.failed) {
    std::vector<pollfd> polled;
    // A worker whose pipe has ended gets descriptor -1, which poll skips. That keeps polled[i] in
    // step with workers[i], with standard input last.
    for (const Worker& worker : workers) polled.push_back({worker.open ? worker.fd : -1, POLLIN, 0});
    if (watchInput) polled.push_back({STDIN_FILENO, POLLIN, 0});
    // The timeout of one second keeps the progress report going when no data comes. A signal makes
    // poll return -1, and the loop condition then sees the flag.
    if (poll(polled.data(), polled.size(), 1000) > 0) {
      for (std::size_t i = 0; i < workers.size(); ++i) {
        if (!(polled[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        if (!ReadFromWorker(workers[i], gathering)) {
          workers[i].open = false;
          --running;
          std::fprintf(stderr, "\ndatagen: worker %zu ended unexpectedly\n", i);
        }
      }
      if (watchInput && (polled.back().revents & (POLLIN | POLLHUP | POLLERR))) stop = InputSaysStop(inputLine);
    }
    if (settings.targetPositions > 0 && gathering.written >= settings.targetPositions) stop = true;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastReport >= std::chrono::seconds(1)) {
      // Flushing with each report limits what is lost if the parent is killed.
      std::fflush(gathering.file);
      lastReport = now;
      PrintProgress(gathering.written, startCount, std::chrono::duration<double>(now - start).count(),
                    settings.targetPositions, false);
    }
  }
  // Must come before the file is closed, because draining the pipes still writes records; the
  // final count can therefore exceed the target.
  StopWorkers(workers, gathering);
  // Closing writes out what is still buffered, so a full disk may show only here.
  const bool closed = std::fclose(gathering.file) == 0;
  PrintProgress(gathering.written, startCount,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                settings.targetPositions, true);
  if (gathering.failed || !closed) {
    std::fprintf(stderr, "datagen: writing '%s' failed\n", settings.output);
    return 1;
  }
  // Success means the run ended by request or at its target; if every worker ended by itself
  // first, the result is 1.
  return running > 0 || stop || Interrupted ? 0 : 1;
}
