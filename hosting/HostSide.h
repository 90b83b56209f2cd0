// The game-creation host as the engineers see it: the records they read
// (ObjectHeader -> RunHeader -> HostServices) with the host's routines in
// them, the parameters of the calls to come, served in order, and the
// per-application extension data. A host built on it (the test stand-in,
// vekhost) hears of each parameter fetch and of inserted properties.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/HostServices.h"
#include "framework/ObjectHeader.h"
#include "framework/RunHeader.h"

namespace vek::hosting {

// A parameter as the host serves it: text (a pointer to it) or an integer.
struct Parameter {
    bool text = false;
    HostValue value = 0;
};

// One call of a parameter routine: which one, with what it was asked.
struct ParameterFetch {
    enum class Routine { Action, FirstExpression, NextExpression };
    Routine routine;
    int32_t asked;   // the action's kind (-1 text, 0 integer) or the expression's type (1 text)
    int32_t cookie;  // expressions only
    // Whether the parameter answered is of the kind asked for.
    bool Fits(const Parameter& served) const;
};

class HostSide {
public:
    HostSide();
    virtual ~HostSide();
    HostSide(const HostSide&) = delete;
    HostSide& operator=(const HostSide&) = delete;

    RunHeader* runHeader() { return &run_.header; }
    HostServices* services() { return &services_.services; }
    // The running application's handle: this host.
    void* application() { return this; }

    // A run-object block of `size` bytes whose header points here: zeroed, or
    // holding `leftover`'s bytes, as a host that hands out the last frame's
    // block again leaves them (its header written anew).
    std::vector<uint8_t> NewRunObject(size_t size, const std::vector<uint8_t>& leftover = {});

    // Parameters for the calls to come: each routine call takes the next,
    // whichever routine asks; none left answers 0.
    void QueueText(const std::string& text);
    void QueueInteger(int32_t value);
    void ClearParameters();
    size_t pendingParameters() const { return parameters_.size(); }
    // A queued parameter's value, 0 beyond the queue: the host also hands an
    // action's first two parameter values to its handler as arguments.
    HostValue QueuedValue(size_t index) const { return index < parameters_.size() ? parameters_[index].value : 0; }

    // The per-application slot as the host keeps it.
    void* ExtensionData(void* application, void* module) const;

protected:
    // Each parameter fetch, with what it is about to be answered (null when
    // nothing is queued).
    virtual void OnFetch(const ParameterFetch& fetch, const Parameter* served) {}
    virtual void OnInsertProperties(EditData* edit, int32_t a, const PropertyEntry* table, int32_t b, int32_t c) {}

private:
    static HostValue VEK_STDCALL FetchActionParameter(RunData* object, int32_t kind, int32_t zero);
    static HostValue VEK_STDCALL FetchFirstExpressionParameter(RunData* object, int32_t type, int32_t cookie);
    static HostValue VEK_STDCALL FetchNextExpressionParameter(RunData* object, int32_t type, int32_t cookie);
    static void* VEK_STDCALL GetAppExtensionData(void* application, void* module);
    static void VEK_STDCALL SetAppExtensionData(void* application, void* module, void* data);
    static void VEK_STDCALL InsertProperties(EditData* edit, int32_t a, const PropertyEntry* table, int32_t b,
                                             int32_t c);
    static HostSide* OfObject(RunData* object);
    static HostSide* OfApplication(void* application);
    HostValue Serve(const ParameterFetch& fetch);

    struct RunHeaderBlock {
        RunHeader header;
        HostSide* owner;
    } run_{};
    struct ServicesBlock {
        HostServices services;
    } services_{};
    std::deque<Parameter> parameters_;
    std::deque<std::string> texts_;  // keeps queued texts alive until cleared
    std::map<std::pair<void*, void*>, void*> appData_;
};

}  // namespace vek::hosting
