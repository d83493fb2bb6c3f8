#pragma once

// The bot that autoplay and balance share: it merges every equal pair it can, then buys the
// cheaper kind while it can afford a unit and a usable slot is free, until neither is possible.
#include "app/PlayDriver.h"

struct GameWorld;
class PlayerBase;
class EnemyBase;

class AutoplayBot {
public:
    explicit AutoplayBot(GameWorld& world) : m_world(world), m_driver(world) {}

    PlayDriver& driver() { return m_driver; }

    // Merges, then buys, until neither is possible.
    void Arrange();

    PlayerBase& player() const;
    EnemyBase* enemy() const;
    // Coins the bot has paid for units since it was made.
    double spent() const { return m_spent; }

private:
    bool MergeOnePair();
    bool HasFreeSlot() const;
    bool BuyOne();

    GameWorld& m_world;
    PlayDriver m_driver;
    double m_spent = 0.0;
};
