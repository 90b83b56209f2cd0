// The threading that the statically linked C++ runtime asks of a shipped
// library (libstdc++'s static-local guards, its exception globals and its
// emergency exception pool), over Windows' own primitives, and given back
// whole when the library is unloaded.
//
// The -posix toolchain would link winpthreads in for these ten functions.
// winpthreads is not made to be unloaded: its first call on a thread makes a
// record with a thread handle and an event for that thread, in a TLS index
// of its own, and none of them, nor the record pool (its freeing is switched
// off), is ever given back. Each load of a library that holds it kept two
// handles, a TLS index (a process has 1088: the thousandth load would end
// the host with abort()) and about 20 KB with the runtime's exception pool.
// Defined here, in an object linked into the library itself, these
// definitions keep winpthreads out of the link altogether (a call of any
// other pthread function would bring it back, and its second definitions of
// these would fail the link).
//
// What is made here is kept in one list and freed when the library is
// unloaded (FreeLibrary), after the last static destructor of the runtime has
// run; at the end of the process Windows takes everything back itself.
//
// This rests on facts of the toolchain and the loader that it was verified
// with (cmake/MingwPair.cmake names the pair; another stops the configure),
// each checked here:
// - the static initialisers of pthread_mutex_t and pthread_cond_t are the
//   values HoldsNoObject knows (asserted at compile time);
// - at unload the loader calls the TLS callback before the library's entry
//   point, whose runtime then runs the static destructors, this file's
//   release after all of them but libgcc's (below) (the order is recorded
//   by both and a mismatch traps where VEK_RUNTIME_CHECKED is set: the test
//   builds of the file);
// - after the release the library runs only on the thread that unloads it,
//   under the loader lock. libgcc still locks its mutex there, to take the
//   library's unwind tables off its list (libgcc's startup registers it
//   before the library's first constructor, so it runs after every other
//   destructor): a lock, an unlock or a destroy then touches no object, as
//   the objects are freed and no exclusion is needed; anything else that would
//   read or make an object then traps (it would use a freed one, or make
//   one that nothing frees).
#include <windows.h>

#include <pthread.h>

#include <cerrno>
#include <new>

namespace __gnu_cxx {
void __freeres();  // libstdc++: frees its emergency exception pool
}

namespace {

static_assert(sizeof(pthread_once_t) == sizeof(INIT_ONCE), "pthread_once_t holds an INIT_ONCE");
static_assert(sizeof(pthread_mutex_t) == sizeof(void*) && sizeof(pthread_cond_t) == sizeof(void*),
              "mutexes and conditions hold a pointer to their object");

// An object behind a pthread_mutex_t or pthread_cond_t, on the process heap,
// linked into the list of everything made here.
struct Made {
    Made* previous;
    Made* next;
    bool isMutex;
    union {
        CRITICAL_SECTION section;  // a mutex: recursive, as every mutex libstdc++ asks for may be
        CONDITION_VARIABLE condition;
    };
};

SRWLOCK g_lock = SRWLOCK_INIT;  // guards the list and the keys; needs no making
Made* g_made = nullptr;

// The keys: TLS indexes, each with the destructor of its values.
constexpr int kMaxKeys = 16;
struct Key {
    DWORD index;
    void (*destructor)(void*);
};
Key g_keys[kMaxKeys];
int g_keyCount = 0;

bool g_unloading = false;  // set when FreeLibrary detaches the library

// A variable that holds no object yet: zero, or one of the static
// initializers (-1 to -3). A heap address can be above 2 GB, so negative as
// an intptr_t, but never one of these.
constexpr bool HoldsNoObject(intptr_t value) { return value == 0 || (value >= -3 && value <= -1); }
static_assert(HoldsNoObject(PTHREAD_MUTEX_INITIALIZER) && HoldsNoObject(PTHREAD_RECURSIVE_MUTEX_INITIALIZER) &&
                  HoldsNoObject(PTHREAD_ERRORCHECK_MUTEX_INITIALIZER) &&
                  HoldsNoObject(PTHREAD_NORMAL_MUTEX_INITIALIZER) && HoldsNoObject(PTHREAD_COND_INITIALIZER),
              "the toolchain's static initialisers of mutexes and conditions are not the values this file knows");
static_assert(PTHREAD_ONCE_INIT == 0 && sizeof(pthread_once_t) == sizeof(INIT_ONCE),
              "pthread_once_t's static initialiser is not INIT_ONCE_STATIC_INIT (zero)");

// The unload as it happened: the TLS callback's process detach, then the
// release from the last static destructor, which the entry point's runtime
// runs. 0 until each.
int g_unloadStep = 0;
int g_tlsDetachStep = 0;
int g_releaseStep = 0;
bool g_released = false;  // set once everything is given back

#if defined(VEK_RUNTIME_CHECKED)
constexpr bool kChecked = true;
#else
constexpr bool kChecked = false;
#endif

// Stops the process where what the file rests on did not hold.
[[noreturn]] void Broken() { __builtin_trap(); }

// The object a mutex or condition stands for, made on first use; null when
// out of memory.
Made* ObjectOf(intptr_t* variable, bool isMutex) {
    if (g_released) Broken();
    intptr_t value = __atomic_load_n(variable, __ATOMIC_ACQUIRE);
    if (!HoldsNoObject(value)) return reinterpret_cast<Made*>(value);
    AcquireSRWLockExclusive(&g_lock);
    value = *variable;
    Made* made = reinterpret_cast<Made*>(value);
    if (HoldsNoObject(value)) {
        made = static_cast<Made*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(Made)));
        if (made != nullptr) {
            made->isMutex = isMutex;
            if (isMutex)
                InitializeCriticalSectionEx(&made->section, 0, CRITICAL_SECTION_NO_DEBUG_INFO);
            else
                InitializeConditionVariable(&made->condition);
            made->next = g_made;
            if (g_made != nullptr) g_made->previous = made;
            g_made = made;
            __atomic_store_n(variable, reinterpret_cast<intptr_t>(made), __ATOMIC_RELEASE);
        }
    }
    ReleaseSRWLockExclusive(&g_lock);
    return made;
}

// Unlinks and frees an object; the caller holds g_lock.
void FreeLocked(Made* made) {
    if (made->previous != nullptr) made->previous->next = made->next;
    if (made->next != nullptr) made->next->previous = made->previous;
    if (g_made == made) g_made = made->next;
    if (made->isMutex) DeleteCriticalSection(&made->section);
    HeapFree(GetProcessHeap(), 0, made);
}

// Runs the destructors of this thread's values, as a thread's end does.
void DestroyThisThreadsValues() {
    for (int round = 0; round < 4; ++round) {
        bool any = false;
        for (int i = 0; i < g_keyCount; ++i) {
            void* value = TlsGetValue(g_keys[i].index);
            if (value == nullptr || g_keys[i].destructor == nullptr) continue;
            TlsSetValue(g_keys[i].index, nullptr);
            g_keys[i].destructor(value);
            any = true;
        }
        if (!any) return;
    }
}

// Everything made here, and the runtime's exception pool, given back.
void ReleaseEverything() {
    g_releaseStep = ++g_unloadStep;
    // The TLS callback came first, as the loader must call it.
    if (kChecked && !(g_tlsDetachStep != 0 && g_tlsDetachStep < g_releaseStep)) Broken();
    DestroyThisThreadsValues();
    AcquireSRWLockExclusive(&g_lock);
    for (int i = 0; i < g_keyCount; ++i) TlsFree(g_keys[i].index);
    g_keyCount = 0;
    while (g_made != nullptr) FreeLocked(g_made);
    ReleaseSRWLockExclusive(&g_lock);
    __gnu_cxx::__freeres();
    g_released = true;
}

// Constructed before every other static object of the library (priority 101
// comes first), so destroyed after all of them, the runtime's own included.
struct ReleaseAtUnload {
    ~ReleaseAtUnload() {
        if (g_unloading) ReleaseEverything();
    }
};
__attribute__((init_priority(101))) ReleaseAtUnload g_releaseAtUnload;

// The loader calls TLS callbacks before the library's entry point, when it
// is detached as when a thread ends.
void NTAPI OnLoaderEvent(PVOID, DWORD reason, PVOID reserved) {
    if (reason == DLL_THREAD_DETACH) DestroyThisThreadsValues();
    if (reason == DLL_PROCESS_DETACH) {
        g_unloading = reserved == nullptr;
        g_tlsDetachStep = ++g_unloadStep;
    }
}

BOOL CALLBACK RunOnce(PINIT_ONCE, PVOID function, PVOID*) {
    reinterpret_cast<void (*)()>(function)();
    return TRUE;
}

}  // namespace

extern "C" {

// After winpthreads' callback (.CRT$XLF), in the order of the section names.
__attribute__((section(".CRT$XLY"), used)) PIMAGE_TLS_CALLBACK vek_runtime_tls_callback = OnLoaderEvent;

int pthread_mutex_init(pthread_mutex_t* mutex, const pthread_mutexattr_t*) {
    *mutex = PTHREAD_MUTEX_INITIALIZER;
    return ObjectOf(mutex, true) != nullptr ? 0 : ENOMEM;
}

int pthread_mutex_destroy(pthread_mutex_t* mutex) {
    if (g_released) return 0;  // its object, if any, went with the release
    if (!HoldsNoObject(*mutex)) {
        AcquireSRWLockExclusive(&g_lock);
        FreeLocked(reinterpret_cast<Made*>(*mutex));
        ReleaseSRWLockExclusive(&g_lock);
    }
    *mutex = PTHREAD_MUTEX_INITIALIZER;
    return 0;
}

int pthread_mutex_lock(pthread_mutex_t* mutex) {
    if (g_released) return 0;  // the unloading thread alone
    Made* made = ObjectOf(mutex, true);
    if (made == nullptr) return ENOMEM;
    EnterCriticalSection(&made->section);
    return 0;
}

int pthread_mutex_unlock(pthread_mutex_t* mutex) {
    if (g_released) return 0;
    Made* made = ObjectOf(mutex, true);
    if (made == nullptr) return EINVAL;
    LeaveCriticalSection(&made->section);
    return 0;
}

int pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex) {
    Made* waitOn = ObjectOf(condition, false);
    Made* held = ObjectOf(mutex, true);
    if (waitOn == nullptr || held == nullptr) return ENOMEM;
    return SleepConditionVariableCS(&waitOn->condition, &held->section, INFINITE) ? 0 : EINVAL;
}

int pthread_cond_broadcast(pthread_cond_t* condition) {
    Made* made = ObjectOf(condition, false);
    if (made == nullptr) return ENOMEM;
    WakeAllConditionVariable(&made->condition);
    return 0;
}

int pthread_once(pthread_once_t* once, void (*function)(void)) {
    return InitOnceExecuteOnce(reinterpret_cast<PINIT_ONCE>(once), RunOnce, reinterpret_cast<PVOID>(function), nullptr)
               ? 0
               : EINVAL;
}

int pthread_key_create(pthread_key_t* key, void (*destructor)(void*)) {
    if (g_released) Broken();
    AcquireSRWLockExclusive(&g_lock);
    int result = EAGAIN;
    if (g_keyCount < kMaxKeys) {
        const DWORD index = TlsAlloc();
        if (index != TLS_OUT_OF_INDEXES) {
            g_keys[g_keyCount++] = {index, destructor};
            *key = index;
            result = 0;
        }
    }
    ReleaseSRWLockExclusive(&g_lock);
    return result;
}

void* pthread_getspecific(pthread_key_t key) { return TlsGetValue(key); }

int pthread_setspecific(pthread_key_t key, const void* value) {
    return TlsSetValue(key, const_cast<void*>(value)) ? 0 : EINVAL;
}

}  // extern "C"
