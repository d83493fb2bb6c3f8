// Mono's BinaryFormatter on the far side of the save-file format, for compatibility tests
// and benchmarks. Records go in and out as JSON with the records' own field names.
//
//   peer write FILE < record.json   serialise a record (kind from its fields) into FILE
//   peer read FILE                  deserialise FILE and print the record as JSON
//   peer batch                      one command per stdin line: "write\tFILE\tJSON" or
//                                   "read\tFILE"; answers "ok", JSON, or "error\tMESSAGE"
//   peer bench FILE N               time N in-memory writes and reads of FILE's record
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Runtime.Serialization.Json;
using System.Text;
using Velmo.Data;

// Maps classes by name whatever library (assembly) name the file records, as the game's
// own reader does.
sealed class AnyLibraryBinder : SerializationBinder
{
    static readonly Dictionary<string, Type> Known = new Dictionary<string, Type> {
        { "Velmo.Data.GameData", typeof(GameData) },
        { "Velmo.Data.SlotData", typeof(SlotData) },
        { "Velmo.Data.SlotData[]", typeof(SlotData[]) },
        { "SettingsData", typeof(SettingsData) },
    };

    public override Type BindToType(string assemblyName, string typeName)
    {
        Type t;
        return Known.TryGetValue(typeName, out t) ? t : null;
    }
}

static class Peer
{
    static BinaryFormatter Formatter()
    {
        return new BinaryFormatter { Binder = new AnyLibraryBinder() };
    }

    static object FromJson(string json)
    {
        bool settings = json.Contains("\"Ads\"") || json.Contains("\"Volume\"") || json.Contains("\"Vibration\"");
        var type = settings ? typeof(SettingsData) : typeof(GameData);
        var ser = new DataContractJsonSerializer(type);
        object record = ser.ReadObject(new MemoryStream(Encoding.UTF8.GetBytes(json)));
        var gd = record as GameData;
        if (gd != null && gd.Slots != null)
        {
            // Equal ids become one instance, as literals and interned ids are in a game.
            foreach (var s in gd.Slots)
                if (s != null && s.unitID != null)
                    s.unitID = string.Intern(s.unitID);
        }
        return record;
    }

    static string ToJson(object record)
    {
        var ser = new DataContractJsonSerializer(record.GetType());
        var ms = new MemoryStream();
        ser.WriteObject(ms, record);
        return Encoding.UTF8.GetString(ms.ToArray());
    }

    static void Write(string file, string json)
    {
        object record = FromJson(json);
        using (var fs = File.Create(file))
            Formatter().Serialize(fs, record);
    }

    static string Read(string file)
    {
        using (var fs = File.OpenRead(file))
        {
            object record = Formatter().Deserialize(fs);
            if (fs.Position != fs.Length)
                throw new SerializationException((fs.Length - fs.Position) + " bytes after the end of the stream");
            if (!(record is GameData) && !(record is SettingsData))
                throw new SerializationException("root is " + record.GetType());
            return ToJson(record);
        }
    }

    static void Batch()
    {
        string line;
        while ((line = Console.In.ReadLine()) != null)
        {
            string[] parts = line.Split(new[] { '\t' }, 3);
            try
            {
                if (parts[0] == "write" && parts.Length == 3)
                {
                    Write(parts[1], parts[2]);
                    Console.Out.WriteLine("ok");
                }
                else if (parts[0] == "read" && parts.Length == 2)
                {
                    Console.Out.WriteLine(Read(parts[1]));
                }
                else
                {
                    Console.Out.WriteLine("error\tbad command");
                }
            }
            catch (Exception e)
            {
                Console.Out.WriteLine("error\t" + e.GetType().Name + ": " + e.Message.Replace('\n', ' '));
            }
            Console.Out.Flush();
        }
    }

    static void Bench(string file, int n)
    {
        object record;
        using (var fs = File.OpenRead(file))
            record = Formatter().Deserialize(fs);
        var bf = Formatter();
        var ms = new MemoryStream();
        for (int i = 0; i < n / 10 + 1; ++i) // warm up the JIT and the formatter's caches
        {
            ms.SetLength(0);
            bf.Serialize(ms, record);
            ms.Position = 0;
            bf.Deserialize(ms);
        }
        var sw = Stopwatch.StartNew();
        for (int i = 0; i < n; ++i)
        {
            ms.SetLength(0);
            bf.Serialize(ms, record);
        }
        double writeNs = sw.Elapsed.TotalMilliseconds * 1e6 / n;
        sw.Restart();
        object back = null;
        for (int i = 0; i < n; ++i)
        {
            ms.Position = 0;
            back = bf.Deserialize(ms);
        }
        double readNs = sw.Elapsed.TotalMilliseconds * 1e6 / n;
        if (back == null)
            throw new Exception("nothing read");
        var inv = System.Globalization.CultureInfo.InvariantCulture;
        Console.WriteLine("{\"bytes\":" + ms.Length + ",\"write_ns\":" + writeNs.ToString("F0", inv) +
                          ",\"read_ns\":" + readNs.ToString("F0", inv) + "}");
    }

    static int Main(string[] args)
    {
        try
        {
            if (args.Length == 2 && args[0] == "write")
                Write(args[1], Console.In.ReadToEnd());
            else if (args.Length == 2 && args[0] == "read")
                Console.WriteLine(Read(args[1]));
            else if (args.Length == 1 && args[0] == "batch")
                Batch();
            else if (args.Length == 3 && args[0] == "bench")
                Bench(args[1], int.Parse(args[2]));
            else
            {
                Console.Error.WriteLine("usage: peer write FILE < json | read FILE | batch | bench FILE N");
                return 2;
            }
            return 0;
        }
        catch (Exception e)
        {
            Console.Error.WriteLine(e.GetType().Name + ": " + e.Message);
            return 1;
        }
    }
}
