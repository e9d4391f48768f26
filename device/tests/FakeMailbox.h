#pragma once
// The engraver's side of the mailbox, as the tests imagine it: a data area
// that a phase-1 write fills with the request and a phase-2 write (the
// command byte alone) sets working. Polls see the command byte until the
// scripted reply is ready; then the reply's bytes overwrite the start of the
// data area and the rest keeps what it held.

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

namespace device::test {

struct Reply {
    // From data byte 0: the state (0 done, anything else an error), the count,
    // then the items as the layout places them.
    std::vector<std::uint8_t> bytes{0x00, 0x00};
    // Polls that still see the command byte before the reply is ready.
    int busyPolls = 0;
    // Never finishes.
    bool stuck = false;
};

// Replies in the layouts of the protocol.
Reply BytesReply(const std::vector<std::uint8_t>& bytes, int count);
Reply TextReply(const char* text);
Reply WordsReply(const std::vector<std::uint16_t>& words);
Reply ValuesReply(const std::vector<std::int32_t>& values, int count);
Reply ValuesReply(const std::vector<std::int32_t>& values);
Reply StateReply(std::uint8_t state);

class FakeMailbox {
public:
    explicit FakeMailbox(int capacity = 32);

    // The next replies to a command (the byte of phase 2), in order; a
    // command without a script gets a plain success with count 0.
    void Script(std::uint8_t command, Reply reply);
    // Every command gets this reply while no script says otherwise.
    void ScriptAll(Reply reply) { fallback_ = std::move(reply); }

    void Write(const std::uint8_t* data, int length);
    void Read(std::uint8_t* data, int length);

    std::vector<std::uint8_t>& Memory() { return memory_; }
    bool Working() const { return working_; }
    // Commands started (phase 2 seen), in order.
    const std::vector<std::uint8_t>& Commands() const { return commands_; }

private:
    std::vector<std::uint8_t> memory_;
    std::map<std::uint8_t, std::deque<Reply>> scripts_;
    Reply fallback_;
    Reply current_;
    bool working_ = false;
    int pollsLeft_ = 0;
    std::vector<std::uint8_t> commands_;
};

} // namespace device::test
