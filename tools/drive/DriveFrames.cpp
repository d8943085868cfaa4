#include "tools/drive/DriveFrames.h"

#include <cstdio>
#include <iostream>
#include <system_error>

#include "interface/ZVOverlayViewController.h"
#include "platform/foundation/Timer.h"
#include "platform/quartz/UIImage.h"
#include "platform/uikit/UIView.h"
#include "tools/drive/DriveHost.h"

std::shared_ptr<DriveFrames> DriveFrames::start(std::filesystem::path folder,
                                                std::shared_ptr<DriveHost> host) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder)) {
        std::cerr << "zelvano-drive: cannot write frames into " << folder.string() << "\n";
        return nullptr;
    }
    std::shared_ptr<DriveFrames> frames(new DriveFrames(std::move(folder), std::move(host)));
    std::weak_ptr<DriveFrames> weakFrames = frames;
    frames->everySecond_ = Timer::scheduledTimer(interval, true, [weakFrames](Timer&) {
        if (auto self = weakFrames.lock()) {
            self->write();
        }
    });
    frames->panelCheck_ = Timer::scheduledTimer(panelCheckInterval, true, [weakFrames](Timer&) {
        if (auto self = weakFrames.lock()) {
            self->checkPanels();
        }
    });
    return frames;
}

DriveFrames::DriveFrames(std::filesystem::path folder, std::shared_ptr<DriveHost> host)
    : folder_(std::move(folder)), host_(host) {}

DriveFrames::~DriveFrames() {
    for (const auto& timer : {everySecond_, panelCheck_, settled_}) {
        if (timer) {
            timer->invalidate();
        }
    }
}

void DriveFrames::write() {
    const auto host = host_.lock();
    const auto image = host ? host->snapshot() : nullptr;
    if (!image) {
        return;
    }
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04zu.png", written_ + 1);
    if (!image->writePNGToFile((folder_ / name).string())) {
        std::cerr << "zelvano-drive: cannot write " << (folder_ / name).string() << "\n";
        return;
    }
    ++written_;
}

void DriveFrames::checkPanels() {
    const auto host = host_.lock();
    if (!host) {
        return;
    }
    std::vector<const UIView*> panels;
    for (const auto& panel : host->shownPanels()) {
        panels.push_back(panel->view().get());
    }
    if (panels == panels_) {
        return;
    }
    panels_ = std::move(panels);
    if (settled_) {
        settled_->invalidate();
    }
    std::weak_ptr<DriveFrames> weakSelf = weak_from_this();
    settled_ = Timer::scheduledTimer(settleDelay, false, [weakSelf](Timer&) {
        if (auto self = weakSelf.lock()) {
            self->write();
        }
    });
}
