/*
 * Makes a view through the one registered factory, falling back to a headless view when no factory
 * is set or it returns null.
 */
#include "stage/platform/View.h"

namespace stage {

namespace {
View::Factory& factoryRef() {
    static View::Factory factory;
    return factory;
}
} // namespace

View::~View() = default;

std::unique_ptr<View> View::create(const std::string& title) {
    if (factoryRef()) {
        if (auto view = factoryRef()(title)) return view;
    }
    return std::make_unique<HeadlessView>();
}

void View::setFactory(Factory factory) { factoryRef() = std::move(factory); }

} // namespace stage
