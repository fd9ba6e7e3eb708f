#!/usr/bin/env python3
"""The demo's server root and settings file, shared by scripts/demo.sh and the
scenario runner (tests/scenarios/) so both start the program the same way.

  demo_profile.py root DEMO_DIR RADAR_DIR ROOT HOST   server root for HOST (127.0.0.1:PORT)
  demo_profile.py ini FILE BASE PORT SERVICE [LANG] [UPDATE_FOLDER]
"""
import datetime
import os
import re
import shutil
import sys

MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
DAYS = ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"]
WEEKDAYS = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]
# The documents are written for 11 December 2026 onwards.
WRITTEN_FOR = datetime.date(2026, 12, 11)


def move_dates(text, shift):
    """Moves every date form the demo documents use by shift (a timedelta)."""
    if not shift.days:
        return text

    def moved(y, m, d):
        return datetime.date(int(y), int(m), int(d)) + shift

    def iso(mo):
        return moved(mo.group(1), mo.group(2), mo.group(3)).strftime("%Y-%m-%d")

    def rfc(mo):  # "Fri, 11 Dec 2026"
        t = moved(mo.group(4), MONTHS.index(mo.group(3)) + 1, mo.group(2))
        return "%s, %02d %s %d" % (DAYS[t.weekday()], t.day, MONTHS[t.month - 1], t.year)

    def mdy(mo):  # "12/11/2026"
        t = moved(mo.group(3), mo.group(1), mo.group(2))
        return "%d/%d/%d" % (t.month, t.day, t.year)

    def dayline(mo):  # "Fri Dec 11," (the year is today's)
        t = moved(2026, MONTHS.index(mo.group(2)) + 1, mo.group(3))
        return "%s %s %d," % (DAYS[t.weekday()], MONTHS[t.month - 1], t.day)

    def daycode(mo):  # AccuWeather's day names move with the dates
        return "<daycode>%s</daycode>" % WEEKDAYS[(WEEKDAYS.index(mo.group(1)) + shift.days) % 7]

    def usa(mo):  # "Dec 11 2026"
        t = moved(mo.group(3), MONTHS.index(mo.group(1)) + 1, mo.group(2))
        return "%s %d %d" % (MONTHS[t.month - 1], t.day, t.year)

    months = "|".join(MONTHS)
    text = re.sub(r"\b(20\d\d)-(\d\d)-(\d\d)(?=T|\b)", iso, text)
    text = re.sub(r"\b(Mon|Tue|Wed|Thu|Fri|Sat|Sun), (\d{1,2}) (%s) (20\d\d)" % months, rfc, text)
    text = re.sub(r"\b(%s) (\d{1,2}) (20\d\d)" % months, usa, text)
    text = re.sub(r"\b(\d{1,2})/(\d{1,2})/(20\d\d)\b", mdy, text)
    text = re.sub(r"\b(Mon|Tue|Wed|Thu|Fri|Sat|Sun) (%s) (\d{1,2})," % months, dayline, text)
    text = re.sub(r"<daycode>(%s)</daycode>" % "|".join(WEEKDAYS), daycode, text)
    return text


def prepare_document(path, host, shift):
    """Fills in the server's address and today's dates in one copied document."""
    try:
        text = open(path, encoding="utf-8").read()
    except (UnicodeDecodeError, OSError):
        return
    text = move_dates(text.replace("{{host}}", host), shift)
    open(path, "w", encoding="utf-8").write(text)


def prepare_root(demo_dir, radar_dir, root, host, today=None):
    """One server root for every service's documents: each DEMO_DIR/<service>/
    is copied in, its routes.txt joined with the file names moved into its
    folder; "{{host}}" becomes the server's address and the documents' dates
    move to today. The radar pictures drawn at build time (RADAR_DIR) sit at
    the root under the paths the NWS radar server uses."""
    shift = (today or datetime.date.today()) - WRITTEN_FOR
    if os.path.exists(root):
        shutil.rmtree(root)
    os.makedirs(root)
    routes = []
    for name in sorted(os.listdir(demo_dir)):
        folder = os.path.join(demo_dir, name)
        if not os.path.isdir(folder):
            continue
        shutil.copytree(folder, os.path.join(root, name))
        for base, _, files in os.walk(os.path.join(root, name)):
            for f in files:
                if f != "routes.txt":
                    prepare_document(os.path.join(base, f), host, shift)
        r = os.path.join(folder, "routes.txt")
        if os.path.exists(r):
            routes.append("# from %s/routes.txt" % name)
            for line in open(r, encoding="utf-8"):
                line = line.rstrip("\n")
                m = re.match(r"^(\s*\S+\s+\S+\s*->\s*)(\S+)(.*)$", line)
                if m and not line.lstrip().startswith("#"):
                    line = m.group(1) + name + "/" + m.group(2) + m.group(3)
                routes.append(line)
    radar = bool(radar_dir) and os.path.isdir(radar_dir)
    if radar:
        for base, _, files in os.walk(radar_dir):
            for f in files:
                if f == "routes.txt":
                    continue
                rel = os.path.relpath(os.path.join(base, f), radar_dir)
                os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
                shutil.copyfile(os.path.join(base, f), os.path.join(root, rel))
        r = os.path.join(radar_dir, "routes.txt")
        if os.path.exists(r):
            routes.append("# from the demo radar pictures")
            routes += [l.rstrip("\n") for l in open(r, encoding="utf-8") if not l.lstrip().startswith("#")]
    with open(os.path.join(root, "routes.txt"), "w", encoding="utf-8") as out:
        out.write("\n".join(routes) + "\n")
    return radar


SERVERS = """[Servers]
NWSWeb={base}
NWSForecast={base}
NWSAlerts={base}
NWSRadar={base}
NWSApi={base}
NWSRegion={base}
OpenMeteo={base}
OpenMeteoGeo={base}
MeteoAlarm={base}
RainViewer={base}
RainViewerTiles={base}
USNO={base}
AccuData={base}/accu
AccuWeb={base}/accu
AccuIcons={base}/accu
AccuImages={base}/accu
Update={base}/update
"""


def first_start_text(base, update_folder="quiet"):
    """Settings of a first start (no service chosen yet) whose servers are BASE."""
    return SERVERS.format(base=base) + "\n[Options]\nUpdate=0\nURL={base}/{folder}/\n".format(
        base=base, folder=update_folder or "quiet")


def settings_text(base, port, service="nws", lang="", update_folder="quiet"):
    """The demo profile's settings: every server points at BASE."""
    default = {"acu": "Service1", "nwsapi": "Service2", "openmeteo": "Service3"}.get(service, "Service0")
    lang_line = "Language=%s" % lang if lang else ""
    # Munich reads in Celsius and km/h.
    units = "[Wx]\nScale=1\nSpeed=1\n" if service == "openmeteo" else ""
    return SERVERS.format(base=base) + """
[Service]
Default={default}

[Services]
Service0=The US National Weather Service
Service1=AccuWeather.com
Service2=The US National Weather Service (live)
Service3=Open-Meteo (worldwide)

[Service0]
Name=NWS
httpBase={base}
Port={port}
XML=/data/current_obs
HTML={base}
Seek=/index.xml
Location=KDCA
Latitude=38.85
Longitude=-77.03
CityName=Washington
StateCode=DC
CountyCode=District of Columbia
County=District of Columbia
Site=lwx
{lang_line}
Radar=27

[Service1]
Name=Acu
httpBase={base}/accu
Port={port}
XML={base}/accu/widget/kovix/
HTML={base}/accu
Seek=city-find.asp?Location=
Location=cityId:327659
Latitude=38.85
Longitude=-77.03
CityName=Washington
StateCode=DC
{lang_line}

[Service2]
Name=NWSAPI
httpBase={base}
Port={port}
XML=/stations
HTML={base}
Seek=/points
Location=KDCA
Latitude=38.8951
Longitude=-77.0364
CityName=Washington
StateCode=DC
{lang_line}
Radar=183

[Service3]
Name=OpenMeteo
httpBase={base}
Port={port}
XML=/v1/forecast
HTML=https://open-meteo.com
Seek=/v1/search
Location=2867714
Latitude=48.1374
Longitude=11.5755
CityName=München, Bayern
StateCode=Bayern
PlaceOf=2867714
CountryCode=DE
Admin1=Bayern
Admin2=Oberbayern
Admin3=Kreisfreie Stadt München
Admin4=München
TimeZone=Europe/Berlin
{lang_line}

{units}[Options]
Update=0
URL={base}/{update_folder}/
Minimize=0
""".format(base=base, port=port, default=default, lang_line=lang_line, units=units,
           update_folder=update_folder or "quiet")


def write_settings(path, base, port, service="nws", lang="", update_folder="quiet"):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(settings_text(base, port, service, lang, update_folder))


def main(argv):
    if len(argv) == 6 and argv[1] == "root":
        if not prepare_root(argv[2], argv[3], argv[4], argv[5]):
            print("demo: %s is missing (build the radar_demo target); the Imagery page stays empty" % argv[3],
                  file=sys.stderr)
        return 0
    if 6 <= len(argv) <= 8 and argv[1] == "ini":
        write_settings(argv[2], argv[3], argv[4], argv[5], *(argv[6:] + ["", ""])[:2])
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
