#include "engine/resources/LazyAsset.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/WorkerPool.h"

namespace Engine {

namespace detail {

namespace {

// The lazy assets read in a context and not yet handed to LoadLazyAssets.
struct LazyLoads {
    std::mutex mutex;
    std::vector<std::weak_ptr<LazyAssetState>> waiting;
};

LazyLoads& TheLazyLoads() {
    return EngineContext::Current().Part<LazyLoads>();
}

}  // namespace

LazyAssetState::LazyAssetState(std::string path, std::type_index type, std::string typeName,
                               const ReadContext& namedIn)
    : path_(std::move(path)),
      type_(type),
      typeName_(std::move(typeName)),
      file_(namedIn.file()),
      objectPath_(namedIn.objectPath()),
      field_(namedIn.field()) {}

LazyAssetState::LazyAssetState(std::shared_ptr<void> asset)
    : type_(typeid(void)), done_(true), asset_(std::move(asset)) {}

bool LazyAssetState::loaded() const {
    std::lock_guard lock(mutex_);
    return done_;
}

std::shared_ptr<void> LazyAssetState::Get() {
    std::lock_guard lock(mutex_);
    if (!done_) {
        // The errors of a std::shared_ptr field read at once, word for word.
        try {
            asset_ = Resources::LoadErased(path_, type_);
            if (!asset_)
                throw TemplateError(file_, objectPath_, field_,
                                    "no " + typeName_ + " at '" + path_ + "'");
        } catch (const TemplateError&) {
            error_ = std::current_exception();
        } catch (const std::exception& e) {
            error_ = std::make_exception_ptr(TemplateError(file_, objectPath_, field_, e.what()));
        }
        done_ = true;
    }
    if (error_) std::rethrow_exception(error_);
    return asset_;
}

void AwaitLazyLoad(const std::shared_ptr<LazyAssetState>& state) {
    LazyLoads& loads = TheLazyLoads();
    std::lock_guard lock(loads.mutex);
    // A program that never calls LoadLazyAssets (a tool, a test) keeps no dead notes.
    if (loads.waiting.size() >= 64)
        std::erase_if(loads.waiting, [](const auto& weak) { return weak.expired(); });
    loads.waiting.push_back(state);
}

}  // namespace detail

void LoadLazyAssets() {
    std::vector<std::shared_ptr<detail::LazyAssetState>> states;
    {
        detail::LazyLoads& loads = detail::TheLazyLoads();
        std::lock_guard lock(loads.mutex);
        for (const auto& weak : loads.waiting)
            if (auto state = weak.lock(); state && !state->loaded()) states.push_back(state);
        loads.waiting.clear();
    }
    if (WorkerPool::ThreadCount() > 0) {
        EngineContext* context = &EngineContext::Current();
        for (const auto& state : states)
            WorkerPool::Run([state, context] {
                const EngineContext::UseOnThisThread use(*context);
                try {
                    state->Get();
                } catch (const std::exception&) {
                    // Kept by the state; reported below, in reading order.
                }
            });
    }
    // Each Get loads the asset here or waits for the worker loading it.
    std::exception_ptr first;
    for (const auto& state : states) {
        try {
            state->Get();
        } catch (const std::exception&) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

}  // namespace Engine
