#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QWidget;

// The message boxes of the widgets, behind an interface so that tests answer them.
enum class MessageBoxButtons { Ok, OkCancel, YesNo, YesNoCancel };

// The Windows answer numbers, which callers compare against.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

class IMessageBox {
public:
    virtual ~IMessageBox() = default;
    // A modal box on the GUI thread; returns the answer (kIdOk, kIdYes, ...).
    virtual int Show(QWidget* parent, const std::string& text, const std::string& caption,
                     MessageBoxButtons buttons) = 0;
};

// A real QMessageBox; showing one anywhere but on the GUI thread aborts.
class CQtMessageBox : public IMessageBox {
public:
    int Show(QWidget* parent, const std::string& text, const std::string& caption,
             MessageBoxButtons buttons) override;
};

// Answers from a script and records every box, with the thread that showed it so
// that tests see a box a worker opened itself; without a scripted answer it takes
// the first button (OK or Yes).
class CScriptedMessageBox : public IMessageBox {
public:
    struct Shown {
        std::string text;
        std::string caption;
        MessageBoxButtons buttons;
        std::thread::id thread;
    };
    int Show(QWidget* parent, const std::string& text, const std::string& caption,
             MessageBoxButtons buttons) override;
    void PushAnswer(int answer);
    std::vector<Shown> Boxes() const;
    std::vector<std::string> Texts() const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::deque<int> m_answers;
    std::vector<Shown> m_boxes;
};

// The box the program uses: the Qt one unless a test installed another (nullptr
// restores the Qt one). The caller keeps ownership.
IMessageBox& GetMessageBox();
void SetMessageBox(IMessageBox* box);

// The caption of the program's message boxes.
constexpr const char* kMessageBoxCaption = "KPA_CP";
