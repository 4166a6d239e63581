/*
 * Wraps a shared Subscription so that every copy of a handle disposes the same thing; a handle
 * without a subscription counts as disposed.
 */
#include "reactive/Disposable.h"

#include <utility>

#include "reactive/DisposeBag.h"

Disposable::Disposable(std::shared_ptr<Subscription> subscription)
    : subscription_(std::move(subscription)) {}

Disposable Disposable::create(std::function<void()> action) {
    auto subscription = std::make_shared<Subscription>();
    // create() uses the subscription's teardown to run the action.
    subscription->setTeardown(std::move(action));
    return Disposable(std::move(subscription));
}

void Disposable::dispose() const {
    if (subscription_) {
        subscription_->dispose();
    }
}

bool Disposable::isDisposed() const {
    return !subscription_ || subscription_->isDisposed();
}

void Disposable::disposed(DisposeBag& bag) const {
    // The bag stores a copy that shares this handle's subscription.
    bag.insert(*this);
}
