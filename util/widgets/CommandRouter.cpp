/*
 * Holds all registrations in one list sorted by layer, so that a walk from the front is the
 * routing order for running, testing and querying a command. The router owns the list through a
 * shared pointer, while registrations hold a weak one and an iterator to their own entry. Each
 * insertion or removal bumps the generation.
 */
#include "util/widgets/CommandRouter.h"

struct CommandRouter::Entry {
    Layer layer;
    int firstId;
    int lastId;
    Handler handler;
    Updater updater;
    bool Covers(int id) const { return id >= firstId && id <= lastId; }
};

// Entries in routing order: by layer, newest first within a layer. A list,
// so that iterators held by registrations stay valid.
struct CommandRouter::Table {
    std::list<Entry> entries;
    unsigned generation = 0;
};

CommandRouter::CommandRouter() : table_(std::make_shared<Table>())
{
}

CommandRouter::~CommandRouter() = default;

CommandRouter::Registration CommandRouter::Add(Layer layer, int id, Handler handler, Updater updater)
{
    return AddRange(layer, id, id, std::move(handler), std::move(updater));
}

CommandRouter::Registration CommandRouter::AddRange(Layer layer, int firstId, int lastId, Handler handler,
                                                    Updater updater)
{
    auto& entries = table_->entries;
    auto position = entries.begin();
    // The search stops at the first entry of the same or a later layer. With View, Document, Frame
    // in the list, a new Document entry lands before the old Document one and so is asked first.
    while (position != entries.end() && position->layer < layer)
        ++position;
    auto entry = entries.insert(position, Entry{layer, firstId, lastId, std::move(handler), std::move(updater)});
    ++table_->generation;
    return Registration(table_, entry);
}

bool CommandRouter::Execute(int id)
{
    for (const Entry& entry : table_->entries) {
        if (entry.Covers(id) && entry.handler) {
            // A copy: the handler may remove its own registration.
            const Handler handler = entry.handler;
            handler(id);
            // Nothing may touch the list entry after the handler ran, since it may be erased by
            // then; returning here also keeps the loop from advancing past it.
            return true;
        }
    }
    return false;
}

bool CommandRouter::HasHandler(int id) const
{
    for (const Entry& entry : table_->entries)
        if (entry.Covers(id) && entry.handler)
            return true;
    return false;
}

CommandUpdate CommandRouter::Query(int id) const
{
    // Handler and updater are looked up separately, so the updater that decides the state may
    // belong to another registration than the handler.
    CommandUpdate update(HasHandler(id));
    for (const Entry& entry : table_->entries) {
        if (entry.Covers(id) && entry.updater) {
            const Updater updater = entry.updater;
            updater(id, update);
            break;
        }
    }
    return update;
}

unsigned CommandRouter::Generation() const
{
    return table_->generation;
}

CommandRouter::Registration::Registration(std::weak_ptr<Table> table, std::list<Entry>::iterator entry)
    : table_(std::move(table)), entry_(entry), active_(true)
{
}

CommandRouter::Registration::Registration(Registration&& other) noexcept
    : table_(std::move(other.table_)), entry_(other.entry_), active_(other.active_)
{
    // The moved-from object must not erase the entry when it is destroyed.
    other.active_ = false;
}

CommandRouter::Registration& CommandRouter::Registration::operator=(Registration&& other) noexcept
{
    if (this != &other) {
        // The entry held so far is removed first; otherwise its handlers would stay registered
        // with nobody left to remove them.
        Reset();
        table_ = std::move(other.table_);
        entry_ = other.entry_;
        active_ = other.active_;
        other.active_ = false;
    }
    return *this;
}

CommandRouter::Registration::~Registration()
{
    Reset();
}

void CommandRouter::Registration::Reset()
{
    if (!active_)
        return;
    active_ = false;
    // Once the router is gone the lock fails and the iterator, which died with the list, is not
    // used.
    if (auto table = table_.lock()) {
        table->entries.erase(entry_);
        ++table->generation;
    }
    table_.reset();
}

bool CommandRouter::Registration::IsActive() const
{
    return active_ && !table_.expired();
}
