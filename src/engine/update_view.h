// The progress view the engine reports to. Slots are in their fixed order;
// the ones the engine never calls keep their arity and do nothing. Every call
// comes on the engine's thread; a view that draws must forward to its window's
// thread by synchronous messages.
#ifndef ENGINE_UPDATE_VIEW_H_
#define ENGINE_UPDATE_VIEW_H_

#include <cstdint>

namespace engine {

// Status codes passed to ShowStatus.
inline constexpr int kStatusWorkingOnFiles = 128;  // stop, replace, register, start
inline constexpr int kStatusComparingFiles = 133;

class IUpdateView {
 public:
  virtual ~IUpdateView() = default;
  virtual int IsCancelled() { return 0; }                        // 0: non-zero stops the operation
  virtual void StepProgress(int amount) {}                       // 1
  virtual void StepSubProgress(int amount) {}                    // 2
  virtual void SetProgressRange(short low, short high) {}        // 3
  virtual void SetSubProgressRange(int low, int high) {}         // 4
  virtual int GetProgressPos() { return 0; }                     // 5
  virtual int Reserved6() { return 1; }                          // 6
  virtual int SetProgressPos(int position) { return 1; }         // 7
  virtual int Reserved8(int) { return 1; }                       // 8
  virtual void Reserved9(int, int) {}                            // 9
  virtual void Reserved10(int) {}                                // 10
  virtual void OnOperationEnd() {}                               // 11
  virtual void OnPhaseEnd() {}                                   // 12
  virtual void Reserved13(int) {}                                // 13
  virtual void ShowStatus(int code) {}                           // 14
  virtual void Reserved15(int) {}                                // 15
  virtual void ShowFileAction(int action, const wchar_t* path) {}  // 16
  virtual void OnOperationBegin() {}                             // 17
  virtual void OnOperationResult(int result, int restart) {}     // 18
  virtual int Reserved19(int) { return 1; }                      // 19
  virtual void Reserved20(int) {}                                // 20
  virtual void Reserved21() {}                                   // 21
  virtual void ShowWaitStatus() {}                               // 22
  virtual void Reserved23(int) {}                                // 23
  virtual void ShowFileStatus(const wchar_t* path) {}            // 24
  virtual int Reserved25(int, int, int) { return 0; }            // 25
  virtual int Reserved26(int, int, int) { return 0; }            // 26
  virtual int Reserved27(int, int, int) { return 0; }            // 27
  virtual int Reserved28(int, int, int) { return 0; }            // 28
  virtual void SetFileCount(int count) {}                        // 29
  virtual void SetFileIndex(int index) {}                        // 30
  virtual void SetCoreUpdated(int flag) {}                       // 31
  virtual intptr_t GetWindow() { return 0; }                     // 32
  virtual int Reserved33(int) { return 1; }                      // 33
  virtual int Reserved34(int, int, int) { return 1; }            // 34
  virtual void Reserved35(int) {}                                // 35
  virtual void Reserved36(int, int) {}                           // 36
  virtual void Reserved37(int, int) {}                           // 37
  virtual void Reserved38(int) {}                                // 38
};

}  // namespace engine

#endif  // ENGINE_UPDATE_VIEW_H_
