#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A TV's text shell on a pseudo-terminal, as far as the tuning tool sees it: it
// echoes each command line, carries out the audio service's register write and
// read lines on two chips (slaves 0x54 and 0x56), prints a pretty-printed JSON
// answer and then the prompt "/ #". Connect the tool to SlavePath().
// Switches: silence (nothing but the echo), refusal ("returnValue" false),
// answers in pieces, pauses between the pieces, and holding every output until
// Release() (how time-outs are tested without relying on time).
class CTvShellSim {
public:
    static constexpr char kPromptLine[] = "/ # ";

    CTvShellSim();
    ~CTvShellSim();
    CTvShellSim(const CTvShellSim&) = delete;
    CTvShellSim& operator=(const CTvShellSim&) = delete;

    bool IsOpen() const { return m_masterFd >= 0; }
    std::string SlavePath() const { return m_slavePath; }

    void SetSilent(bool silent);
    void SetRefuse(bool refuse);
    // Answers go out in pieces of this many bytes (0: whole).
    void SetPieceSize(size_t bytes);
    // Pause between the pieces of an answer.
    void SetPieceDelayMs(int ms);
    // While held, nothing is written back; Release() lets it all go.
    void Hold();
    void Release();
    // Closes the shell's side, as when the TV is switched off or its cable pulled.
    void HangUp();

    // Registers as the chips hold them. Word registers belong to the bank selected
    // by the chip's register 0x7E.
    uint8_t ByteRegister(uint8_t slave, uint8_t reg) const;
    void SetByteRegister(uint8_t slave, uint8_t reg, uint8_t value);
    uint32_t WordRegister(uint8_t slave, uint8_t bank, uint8_t reg) const;
    void SetWordRegister(uint8_t slave, uint8_t bank, uint8_t reg, uint32_t value);

    // Every byte the shell received, and the lines it carried out (without line end).
    std::string Received() const;
    std::vector<std::string> Lines() const;
    // Waits until `count` lines have been received or `timeoutMs` passed.
    bool WaitForLines(size_t count, int timeoutMs) const;
    // Bytes written back so far (echo, answers, prompts).
    size_t SentCount() const;

private:
    struct Chip {
        std::array<uint8_t, 128> bytes {};
        std::map<uint8_t, std::array<uint32_t, 128>> words;
    };

    void Run();
    void HandleLine(const std::string& line);
    std::string Answer(const std::string& line);
    void Output(const std::string& text);
    void WriteAll(const std::string& text);

    int m_masterFd = -1;
    int m_slaveFd = -1;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    std::string m_slavePath;
    std::thread m_thread;
    std::atomic<bool> m_stop {false};

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::map<uint8_t, Chip> m_chips;
    std::string m_received;
    std::string m_partial;
    std::vector<std::string> m_lines;
    std::string m_held;
    bool m_holding = false;
    bool m_silent = false;
    bool m_refuse = false;
    size_t m_pieceSize = 0;
    int m_pieceDelayMs = 0;
    size_t m_sent = 0;
};
