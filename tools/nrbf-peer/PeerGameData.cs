// The progress record classes, shaped as the game stores them. Compiled into the
// assembly PeerGameData, the library name the reference files carry.
using System;

namespace Velmo.Data
{
    [Serializable]
    public class SlotData
    {
        public bool IsActive;
        public string unitID;
    }

    [Serializable]
    public class GameData
    {
        public SlotData[] Slots;
        public int MaxUnLockedDroneLevel;
        public int MaxUnLockedTankLevel;
        public int level;
        public double coin;
        public int TotalTank;
        public int TotalDrone;
        public int TotalLevelsPlayed;
        public bool IsPremium;
    }
}
