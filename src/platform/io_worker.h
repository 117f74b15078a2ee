// A background thread for the byte files' reads or one text channel's writes. The owner hands
// it one transfer at a time and collects the outcome before it hands over the next, so the Linux
// calls keep their order while the main thread goes on scanning. The thread blocks every signal,
// so that handlers run on the main thread, and nothing is allocated once it runs.
#pragma once

#include <pthread.h>
#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace dos {

// A stream's first 512 KiB are read or written by the main thread's own calls: a thread pays
// only for a long stream, and a stream of a megabyte already holds the memory that the longest
// does. For the files' and disk channels' transfers of 64 KiB, their first 8.
constexpr std::size_t BytesBeforeBackground = 512 * 1024;
constexpr unsigned TransfersBeforeBackground = BytesBeforeBackground / (64 * 1024);

// How many processors the process must be allowed to run on (its affinity mask) for a worker's
// thread to pay: one for the owner and one for each thread that may run beside it. A writer
// needs one of its own beside the owner's: on two, the listings took 9 to 20 % less time with
// it. The reader runs beside a writer, so it needs a third: on three, the listings with both
// took 9 to 18 % less time than with the writer alone, and on two as long as without either.
// With fewer, the owner makes the worker's transfers itself: on one processor a thread made a
// listing take a third longer.
constexpr unsigned WriterProcessors = 2;
constexpr unsigned ReaderProcessors = 3;

// Whether the process may run on at least that many processors.
bool backgroundTransfersPay(unsigned processors);

class IoWorker {
 public:
  // A worker whose thread pays where the process has `processors` (WriterProcessors or
  // ReaderProcessors).
  explicit IoWorker(unsigned processors = WriterProcessors) : processors_(processors) {}
  IoWorker(const IoWorker&) = delete;
  IoWorker& operator=(const IoWorker&) = delete;
  ~IoWorker() { stop(); }

  // Starts the thread unless it runs; false when Linux refused one (the owner then works
  // without it).
  bool start();
  // The same where background transfers pay; false elsewhere too.
  bool startWherePays();
  // Whether the owner hands this transfer to the thread: once it has made more than `before`
  // itself (counted in `madeWithout`, this one included) the thread is started where that pays.
  // False while the owner is to make the transfer itself.
  bool takesTransfer(unsigned& madeWithout, unsigned before);
  // Waits for the transfer in flight (its outcome is lost: collect first to keep it), then ends
  // and joins the thread.
  void stop();
  bool running() const { return running_; }
  // Whether this worker's thread pays here.
  bool pays() const { return backgroundTransfersPay(processors_); }

  // One read() of up to `count` bytes, or a write of all `count` bytes (short writes and
  // interrupted calls retried). Only while running and nothing is posted.
  void postRead(int descriptor, uint8_t* into, std::size_t count);
  void postWrite(int descriptor, const uint8_t* from, std::size_t count);
  // A transfer was posted and not yet collected.
  bool busy() const { return posted_; }
  // The thread has taken up the posted transfer (or finished it).
  bool taken() const;
  // The posted transfer's outcome: a read's byte count (0 at the end), a write's 0, or the
  // negated Linux error. A transfer the thread has not taken up yet is made here, on the
  // owner's thread; otherwise this waits for the thread.
  ssize_t collect();

 private:
  enum State : int { Idle, Posted, Running, Done, Quit };  // Running: taken up
  static void* threadMain(void* self);
  void serve();
  bool nextTransferSoon();
  void post(bool isWrite, int descriptor, uint8_t* bytes, std::size_t count);

  const unsigned processors_;
  pthread_t thread_{};
  bool running_ = false;
  bool posted_ = false;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<int> state_{Idle};
  bool waiting_ = false;     // the thread sleeps on wake_ for a transfer
  bool collecting_ = false;  // the owner sleeps on wake_ for the outcome
  bool isWrite_ = false;
  int descriptor_ = -1;
  uint8_t* bytes_ = nullptr;
  std::size_t count_ = 0;
  ssize_t result_ = 0;
};

}  // namespace dos
