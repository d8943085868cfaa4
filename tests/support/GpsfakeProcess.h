#pragma once

#include <sys/types.h>

#include <string>

// A gpsd fed by gpsfake from an NMEA log, replayed in a loop on a free loopback port, so a client
// that connects at any time sees fixes. Stopped (with its whole process group) when destroyed.
class GpsfakeProcess {
public:
    explicit GpsfakeProcess(const std::string& logPath);
    ~GpsfakeProcess();
    GpsfakeProcess(const GpsfakeProcess&) = delete;
    GpsfakeProcess& operator=(const GpsfakeProcess&) = delete;

    // False when gpsfake could not be started or its gpsd never got the device to replay on.
    bool isReady() const { return ready_; }
    std::string port() const { return std::to_string(port_); }

private:
    bool launch(const std::string& logPath);
    bool waitUntilServing();
    void stop();

    int port_ = 0;
    pid_t pid_ = -1;
    bool reaped_ = false;
    bool ready_ = false;
};

// A loopback port that nothing listens on, held for the object's life (bound, not listening), so
// connections to it are refused.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    std::string port() const { return std::to_string(port_); }

private:
    int socket_ = -1;
    int port_ = 0;
};
