// A library linked with the shipped libraries' threading (vek_runtime) that
// works it hard on threads of its own: eight threads meet one static local
// whose construction takes a while (the others wait on the runtime's guard
// mutex and condition), and each throws and catches exceptions (per-thread
// exception globals under a key, destroyed as each thread ends). Answers
// how many threads saw everything right: 8 when the threading works.
#include <windows.h>

#include <stdexcept>
#include <string>

namespace {

struct SlowToMake {
    SlowToMake() {
        Sleep(20);
        value = 42;
    }
    int value = 0;
};

int ValueOfTheSharedStatic() {
    static SlowToMake shared;
    return shared.value;
}

DWORD WINAPI Work(LPVOID) {
    if (ValueOfTheSharedStatic() != 42) return 0;
    int caught = 0;
    for (int i = 0; i < 20; ++i) {
        try {
            throw std::runtime_error("thrown " + std::to_string(i));
        } catch (const std::runtime_error& e) {
            caught += std::string(e.what()) == "thrown " + std::to_string(i);
        }
    }
    return caught == 20 ? 1 : 0;
}

}  // namespace

extern "C" __declspec(dllexport) int __stdcall ControlUse(char*, int) {
    constexpr int kThreads = 8;
    HANDLE threads[kThreads];
    int made = 0;
    for (; made < kThreads; ++made) {
        threads[made] = CreateThread(nullptr, 0, Work, nullptr, 0, nullptr);
        if (threads[made] == nullptr) break;
    }
    WaitForMultipleObjects(DWORD(made), threads, TRUE, INFINITE);
    int right = 0;
    for (int i = 0; i < made; ++i) {
        DWORD code = 0;
        GetExitCodeThread(threads[i], &code);
        right += code == 1;
        CloseHandle(threads[i]);
    }
    return right;
}
