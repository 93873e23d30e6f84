#!/usr/bin/python3
"""A collection on a CalDAV/CardDAV server, read by clients that are not
Hollin's: python3-caldav for a calendar, plain REPORT requests and
python3-vobject for an address book.

  dav_collection.py events URL USER PASSWORD
      one line per event, sorted: UID|DTSTART|RRULE|SUMMARY|hash?
  dav_collection.py cards URL USER PASSWORD
      one line per card, sorted: UID|FN|BDAY|ANNIVERSARY|DEATHDATE|hash?
  dav_collection.py add-event URL USER PASSWORD UID
      saves an event of another program under UID
"""
import base64
import sys
import urllib.request
import xml.etree.ElementTree as ET

import caldav
import icalendar
import vobject


def events(url, user, password):
    client = caldav.DAVClient(url=url, username=user, password=password)
    calendar = caldav.Calendar(client=client, url=url)
    lines = []
    for resource in calendar.events():
        for event in icalendar.Calendar.from_ical(resource.data).walk("VEVENT"):
            rule = event.get("RRULE")
            lines.append("|".join([
                str(event.get("UID")),
                event.decoded("DTSTART").isoformat(),
                rule.to_ical().decode() if rule else "",
                str(event.get("SUMMARY")),
                "hash" if event.get("X-HOLLIN-HASH") else "",
            ]))
    return lines


def cards(url, user, password):
    body = ('<?xml version="1.0" encoding="utf-8"?>'
            '<C:addressbook-query xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav">'
            '<D:prop><D:getetag/><C:address-data/></D:prop></C:addressbook-query>')
    request = urllib.request.Request(url, data=body.encode(), method="REPORT")
    request.add_header("Depth", "1")
    request.add_header("Content-Type", "application/xml; charset=utf-8")
    token = base64.b64encode(f"{user}:{password}".encode()).decode()
    request.add_header("Authorization", "Basic " + token)
    with urllib.request.urlopen(request) as answer:
        tree = ET.fromstring(answer.read())
    lines = []
    for data in tree.iter("{urn:ietf:params:xml:ns:carddav}address-data"):
        card = vobject.readOne(data.text)
        contents = card.contents

        def value(name):
            return contents[name][0].value if name in contents else ""

        lines.append("|".join([value("uid"), value("fn"), value("bday"), value("anniversary"),
                               value("deathdate"), "hash" if "x-hollin-hash" in contents else ""]))
    return lines


def add_event(url, user, password, uid):
    client = caldav.DAVClient(url=url, username=user, password=password)
    calendar = caldav.Calendar(client=client, url=url)
    calendar.save_event("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\n"
                        f"UID:{uid}\r\nDTSTAMP:20261201T100000Z\r\nDTSTART;VALUE=DATE:20261224\r\n"
                        "SUMMARY:Dentist\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
    return []


if __name__ == "__main__":
    action, url, user, password = sys.argv[1:5]
    if action == "events":
        result = events(url, user, password)
    elif action == "cards":
        result = cards(url, user, password)
    else:
        result = add_event(url, user, password, sys.argv[5])
    for line in sorted(result):
        print(line)
