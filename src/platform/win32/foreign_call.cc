#include "platform/foreign_call.h"

#include <windows.h>

namespace platform {

#if defined(__i386__)
namespace {

constexpr DWORD kMsvcCppException = 0xE06D7363;  // what a library built with another compiler throws

// The frame handler's record, with the place to resume after a fault right
// behind it: the handler gets the record's address as its frame.
struct GuardFrame {
  EXCEPTION_REGISTRATION_RECORD registration;
  void* resume[5];  // __builtin_setjmp's buffer
};

bool IsForeignFault(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_PRIV_INSTRUCTION:
    case kMsvcCppException:
      return true;
    default:  // a stack overflow, breakpoints and the like go on as they would
      return false;
  }
}

// The head of the thread's handler chain, at fs:[0].
EXCEPTION_REGISTRATION_RECORD* ChainHead() {
  EXCEPTION_REGISTRATION_RECORD* head;
  __asm__ __volatile__("movl %%fs:0, %0" : "=r"(head));
  return head;
}

void SetChainHead(EXCEPTION_REGISTRATION_RECORD* head) {
  __asm__ __volatile__("movl %0, %%fs:0" : : "r"(head) : "memory");
}

EXCEPTION_DISPOSITION NTAPI OnForeignException(EXCEPTION_RECORD* record, void* frame, CONTEXT*,
                                               void*) {
  if ((record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) != 0 ||
      !IsForeignFault(record->ExceptionCode)) {
    return ExceptionContinueSearch;
  }
  auto* guard = static_cast<GuardFrame*>(frame);
  // The foreign frames are unwound (their own handlers run), down to this record.
  RtlUnwind(frame, nullptr, record, nullptr);
  SetChainHead(guard->registration.Next);
  __builtin_longjmp(guard->resume, 1);
}

// False when the call faulted. The C++ exception for it is thrown by the
// caller: thrown from the frame the fault resumed in, it ended the process.
__attribute__((noinline)) bool GuardedRun(const std::function<void()>& call) {
  GuardFrame guard;
  guard.registration.Next = ChainHead();
  guard.registration.Handler = OnForeignException;
  if (__builtin_setjmp(guard.resume) == 0) {
    SetChainHead(&guard.registration);
    try {
      call();
    } catch (...) {  // our own exception leaves the chain as it found it
      SetChainHead(guard.registration.Next);
      throw;
    }
    SetChainHead(guard.registration.Next);
    return true;
  }
  return false;
}

}  // namespace

#else  // 64-bit Windows unwinds by tables; a fault there is not caught here.

namespace {

bool GuardedRun(const std::function<void()>& call) {
  call();
  return true;
}

}  // namespace

#endif

void CallForeign(const std::function<void()>& call) {
  if (!GuardedRun(call)) throw ForeignFault();
}

bool RunForeign(const std::function<void()>& call) { return GuardedRun(call); }

}  // namespace platform
