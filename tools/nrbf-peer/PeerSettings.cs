// The settings record, in its own assembly (PeerSettings) as in the reference files.
using System;

[Serializable]
public class SettingsData
{
    public bool Ads = true;
    public bool Vibration = true;
    public bool Volume = true;
}
