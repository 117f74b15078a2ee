#include "platform/io_worker.h"

#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/descriptor_writes.h"

namespace dos {

namespace {

// The thread does nothing but one system call at a time.
constexpr std::size_t StackSize = 64 * 1024;

// How often the owner looks for the outcome before it sleeps: a transfer of 64 KiB into or out
// of the page cache takes some tens of microseconds, less than a sleep and a wake-up cost.
constexpr int SpinsBeforeSleep = 4000;

// Between transfers the thread looks for the next one this long before it sleeps: during a
// listing the owner hands one over every few tens of microseconds, and a sleeping thread costs
// it a wake-up call each time.
constexpr long IdleSpinNanoseconds = 100'000;

inline void pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

ssize_t readOnce(int descriptor, uint8_t* into, std::size_t count) {
  for (;;) {
    ssize_t got = read(descriptor, into, count);
    if (got >= 0) return got;
    if (errno != EINTR) return -errno;
  }
}

ssize_t writeAllBytes(int descriptor, const uint8_t* from, std::size_t count) {
  return -static_cast<ssize_t>(linux_io::writeEveryByte(descriptor, from, count));
}

}  // namespace

// Only where a thread pays does the program start it, and only there may it look for work
// instead of sleeping: on fewer processors, a looking thread takes the one the owner needs (two
// threads on two processors made a listing take twice as long). A worker started on fewer, as
// its tests may start one, sleeps at once.
bool backgroundTransfersPay(unsigned processors) {
  static const unsigned usable = [] {
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<unsigned>(CPU_COUNT(&set))
                                                       : 1u;
  }();
  return usable >= processors;
}

bool IoWorker::startWherePays() {
  return running_ || (pays() && start());
}

bool IoWorker::takesTransfer(unsigned& madeWithout, unsigned before) {
  return running_ || (++madeWithout > before && startWherePays());
}

bool IoWorker::start() {
  if (running_) return true;
  state_.store(Idle, std::memory_order_relaxed);
  posted_ = false;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_attr_setstacksize(&attributes, StackSize);
  // Created with every signal blocked, so that it inherits a full mask from its first moment.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  running_ = pthread_create(&thread_, &attributes, &IoWorker::threadMain, this) == 0;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  pthread_attr_destroy(&attributes);
  return running_;
}

void IoWorker::stop() {
  if (!running_) return;
  if (posted_) collect();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    state_.store(Quit, std::memory_order_relaxed);
    if (waiting_) wake_.notify_all();
  }
  pthread_join(thread_, nullptr);
  running_ = false;
  state_.store(Idle, std::memory_order_relaxed);
}

void IoWorker::postRead(int descriptor, uint8_t* into, std::size_t count) {
  post(false, descriptor, into, count);
}

void IoWorker::postWrite(int descriptor, const uint8_t* from, std::size_t count) {
  post(true, descriptor, const_cast<uint8_t*>(from), count);
}

void IoWorker::post(bool isWrite, int descriptor, uint8_t* bytes, std::size_t count) {
  std::lock_guard<std::mutex> lock(mutex_);
  isWrite_ = isWrite;
  descriptor_ = descriptor;
  bytes_ = bytes;
  count_ = count;
  state_.store(Posted, std::memory_order_relaxed);
  posted_ = true;
  if (waiting_) wake_.notify_all();
}

bool IoWorker::taken() const {
  const int state = state_.load(std::memory_order_acquire);
  return state == Running || state == Done;
}

ssize_t IoWorker::collect() {
  {
    // Not taken up yet, the thread may be asleep: waking it and waiting for it would cost more
    // than the transfer itself.
    std::unique_lock<std::mutex> lock(mutex_);
    if (state_.load(std::memory_order_relaxed) == Posted) {
      state_.store(Idle, std::memory_order_relaxed);
      posted_ = false;
      lock.unlock();
      return isWrite_ ? writeAllBytes(descriptor_, bytes_, count_)
                      : readOnce(descriptor_, bytes_, count_);
    }
  }
  const int spins = pays() ? SpinsBeforeSleep : 0;
  for (int spin = 0; spin < spins; ++spin) {
    if (state_.load(std::memory_order_acquire) == Done) break;
    pause();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  collecting_ = true;
  wake_.wait(lock, [this] { return state_.load(std::memory_order_relaxed) == Done; });
  collecting_ = false;
  state_.store(Idle, std::memory_order_relaxed);
  posted_ = false;
  return result_;
}

void* IoWorker::threadMain(void* self) {
  static_cast<IoWorker*>(self)->serve();
  return nullptr;
}

bool IoWorker::nextTransferSoon() {
  if (!pays()) return false;
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    for (int spin = 0; spin < 64; ++spin) {
      int state = state_.load(std::memory_order_acquire);
      if (state == Posted || state == Quit) return true;
      pause();
    }
    // On a busy machine the core goes to whoever waits for it, the owner perhaps.
    sched_yield();
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if ((now.tv_sec - start.tv_sec) * 1'000'000'000L + (now.tv_nsec - start.tv_nsec) >
        IdleSpinNanoseconds)
      return false;
  }
}

void IoWorker::serve() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    lock.unlock();
    nextTransferSoon();
    lock.lock();
    waiting_ = true;
    wake_.wait(lock, [this] {
      int state = state_.load(std::memory_order_relaxed);
      return state == Posted || state == Quit;
    });
    waiting_ = false;
    if (state_.load(std::memory_order_relaxed) == Quit) return;
    state_.store(Running, std::memory_order_relaxed);
    const bool isWrite = isWrite_;
    const int descriptor = descriptor_;
    uint8_t* bytes = bytes_;
    const std::size_t count = count_;
    lock.unlock();
    ssize_t result =
        isWrite ? writeAllBytes(descriptor, bytes, count) : readOnce(descriptor, bytes, count);
    lock.lock();
    result_ = result;
    state_.store(Done, std::memory_order_release);
    if (collecting_) wake_.notify_all();
  }
}

}  // namespace dos
