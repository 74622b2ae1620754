#pragma once

#include <vector>

#include "base/Result.h"
#include "match/records/GameRecord.h"

namespace quintor::match {

// One of those the finished games of a run go to: the records, the tally, the progress, the
// report (and a live view or a sample writer alike). Match hands each game out in game order, one
// call at a time, outside its locks; GameObservers passes it on to each observer in turn.
class GameObserver {
  public:
    virtual ~GameObserver() = default;

    // A finished game. A failure (a record that cannot be written) ends the run.
    virtual Result<void> Finished(const GameRecord& record) = 0;
    // No game comes any more: the run has ended (or had nothing left to play).
    virtual void Ended() {}
};

// The observers of a run, called in the order they were added: what an observer reads from
// another (the tally) is up to date when it is called after it.
class GameObservers {
  public:
    // @pre `observer` outlives this
    void Add(GameObserver& observer) { m_observers.push_back(&observer); }

    // Hands `record` to every observer; returns the first failure, after all have had it.
    Result<void> Finished(const GameRecord& record) {
        Result<void> result;
        for (GameObserver* observer : m_observers) {
            if (Result<void> taken = observer->Finished(record); !taken && result) {
                result = std::move(taken);
            }
        }
        return result;
    }

    void Ended() {
        for (GameObserver* observer : m_observers) {
            observer->Ended();
        }
    }

  private:
    std::vector<GameObserver*> m_observers;
};

}  // namespace quintor::match
