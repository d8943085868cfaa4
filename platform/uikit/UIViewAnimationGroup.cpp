#include "platform/uikit/UIViewAnimationGroup.h"

#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/CABasicAnimation.h"
#include "platform/uikit/CAMediaTimingFunction.h"

namespace {

std::vector<std::shared_ptr<UIViewAnimationGroup>>& runningBlocks() {
    static std::vector<std::shared_ptr<UIViewAnimationGroup>> blocks;
    return blocks;
}

}  // namespace

UIViewAnimationGroup::UIViewAnimationGroup(double duration,
                                           std::function<void(bool finished)> completion)
    : duration_(duration), completion_(std::move(completion)) {}

std::shared_ptr<UIViewAnimationGroup> UIViewAnimationGroup::current() {
    auto& blocks = runningBlocks();
    return blocks.empty() ? nullptr : blocks.back();
}

void UIViewAnimationGroup::run(const std::function<void()>& animations) {
    runningBlocks().push_back(shared_from_this());
    blockRunning_ = true;
    if (animations) {
        animations();
    }
    blockRunning_ = false;
    runningBlocks().pop_back();
    if (pending_ == 0) {
        RunLoop::main().post([group = shared_from_this()] { group->completeWhenDone(); });
    }
}

std::shared_ptr<CABasicAnimation> UIViewAnimationGroup::makeAnimation(const std::string& key) {
    auto animation = CABasicAnimation::animationWithKeyPath(key);
    animation->setDuration(duration_);
    animation->setTimingFunction(
        CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseInEaseOut));
    animation->setDelegate(shared_from_this());
    ++pending_;
    return animation;
}

// Every animation the layer runs is a copy of the one made here; each copy stops once.
void UIViewAnimationGroup::animationDidStop(CAAnimation&, bool finished) {
    allFinished_ = allFinished_ && finished;
    --pending_;
    if (pending_ == 0 && !blockRunning_) {
        completeWhenDone();
    }
}

void UIViewAnimationGroup::completeWhenDone() {
    auto completion = std::move(completion_);
    completion_ = nullptr;
    if (completion) {
        completion(allFinished_);
    }
}
