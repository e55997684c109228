<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Kestrova</name>
    <message>
        <source> &amp;8 bits</source>
        <translation> &amp;8 Bit</translation>
    </message>
    <message>
        <source> bytes</source>
        <translation> Bytes</translation>
    </message>
    <message>
        <source> bytes  of</source>
        <translation> Bytes  von</translation>
    </message>
    <message>
        <source> frames captured</source>
        <translation> Bilder aufgenommen</translation>
    </message>
    <message>
        <source> Go to frame...</source>
        <translation> Gehe zu Bild...</translation>
    </message>
    <message>
        <source> images wait to be sent</source>
        <translation> Bilder warten auf den Versand</translation>
    </message>
    <message>
        <source> is not a bitmap file.</source>
        <translation> ist keine Bitmap-Datei.</translation>
    </message>
    <message>
        <source> sec</source>
        <translation> s</translation>
    </message>
    <message>
        <source> seconds to capture another frame</source>
        <translation> Sekunden bis zum nächsten Bild</translation>
    </message>
    <message>
        <source>% Image changed</source>
        <translation>% Bild verändert</translation>
    </message>
    <message>
        <source>&amp;About Video Kestrova...</source>
        <translation>Ü&amp;ber Video Kestrova...</translation>
    </message>
    <message>
        <source>&amp;Arrange Icons</source>
        <translation>&amp;Symbole anordnen</translation>
    </message>
    <message>
        <source>&amp;Audio Settings</source>
        <translation>A&amp;udioeinstellungen</translation>
    </message>
    <message>
        <source>&amp;Cascade</source>
        <translation>Ü&amp;berlappend</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Insert Data</source>
        <translation>Daten &amp;einfügen</translation>
    </message>
    <message>
        <source>&amp;Mono</source>
        <translation>&amp;Mono</translation>
    </message>
    <message>
        <source>&amp;Open Capture File...</source>
        <translation>Aufnahmedatei ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>&amp;Preferences</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Save Capture File...</source>
        <translation>Aufnahmedatei &amp;speichern...</translation>
    </message>
    <message>
        <source>&amp;Scanner</source>
        <translation>Sca&amp;nner</translation>
    </message>
    <message>
        <source>&amp;Splash Window</source>
        <translation>&amp;Startfenster</translation>
    </message>
    <message>
        <source>&amp;Stereo</source>
        <translation>&amp;Stereo</translation>
    </message>
    <message>
        <source>&amp;System Information...</source>
        <translation>S&amp;ysteminformationen...</translation>
    </message>
    <message>
        <source>&amp;Toolbars</source>
        <translation>&amp;Symbolleisten</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>&amp;Fenster</translation>
    </message>
    <message>
        <source>(Leave blank if you want to save in root directory)</source>
        <translation>(Leer lassen, um im Stammverzeichnis zu speichern)</translation>
    </message>
    <message>
        <source>1 bit (B/W)</source>
        <translation>1 Bit (S/W)</translation>
    </message>
    <message>
        <source>1 image waits to be sent</source>
        <translation>1 Bild wartet auf den Versand</translation>
    </message>
    <message>
        <source>1&amp;6 bits</source>
        <translation>1&amp;6 Bit</translation>
    </message>
    <message>
        <source>11 Khz</source>
        <translation>11 kHz</translation>
    </message>
    <message>
        <source>16 bit</source>
        <translation>16 Bit</translation>
    </message>
    <message>
        <source>22 Khz</source>
        <translation>22 kHz</translation>
    </message>
    <message>
        <source>24 bits (True Color)</source>
        <translation>24 Bit (Echtfarben)</translation>
    </message>
    <message>
        <source>32 bits (true color with alpha channel)</source>
        <translation>32 Bit (Echtfarben mit Alphakanal)</translation>
    </message>
    <message>
        <source>44 Khz</source>
        <translation>44 kHz</translation>
    </message>
    <message>
        <source>8 bit</source>
        <translation>8 Bit</translation>
    </message>
    <message>
        <source>8 bits (256 colors)</source>
        <translation>8 Bit (256 Farben)</translation>
    </message>
    <message>
        <source>8 Khz</source>
        <translation>8 kHz</translation>
    </message>
    <message>
        <source>: done</source>
        <translation>: fertig</translation>
    </message>
    <message>
        <source>: this compressor has no settings to adjust.</source>
        <translation>: Dieser Kompressor hat keine Einstellungen.</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>About Video Kestrova</source>
        <translation>Über Video Kestrova</translation>
    </message>
    <message>
        <source>Acquire</source>
        <translation>Scannen</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Add bitmap files</source>
        <translation>Bitmap-Dateien hinzufügen</translation>
    </message>
    <message>
        <source>Add Station</source>
        <translation>Sender hinzufügen</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Erweitert</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Alle Dateien</translation>
    </message>
    <message>
        <source>All files </source>
        <translation>Alle Dateien </translation>
    </message>
    <message>
        <source>Antenna</source>
        <translation>Antenne</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>April</source>
        <translation>April</translation>
    </message>
    <message>
        <source>Are you sure you want to quit ?</source>
        <translation>Möchten Sie das Programm wirklich beenden?</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Künstler</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Audio &amp;On</source>
        <translation>Audio &amp;ein</translation>
    </message>
    <message>
        <source>Audio Bits (8bit/16bit)</source>
        <translation>Audio-Bits (8 Bit/16 Bit)</translation>
    </message>
    <message>
        <source>Audio Buffers:</source>
        <translation>Audiopuffer:</translation>
    </message>
    <message>
        <source>Audio Channels (Stereo/Mono)</source>
        <translation>Audiokanäle (Stereo/Mono)</translation>
    </message>
    <message>
        <source>Audio compressor</source>
        <translation>Audiokompressor</translation>
    </message>
    <message>
        <source>Audio Compressor:</source>
        <translation>Audiokompressor:</translation>
    </message>
    <message>
        <source>Audio Compressors</source>
        <translation>Audiokompressoren</translation>
    </message>
    <message>
        <source>Audio Detector</source>
        <translation>Audiodetektor</translation>
    </message>
    <message>
        <source>Audio O&amp;ff</source>
        <translation>Audio a&amp;us</translation>
    </message>
    <message>
        <source>Audio Sample Rate (8Khz,11Khz,22Khz,44Khz)</source>
        <translation>Audio-Abtastrate (8 kHz, 11 kHz, 22 kHz, 44 kHz)</translation>
    </message>
    <message>
        <source>Audio Trigged</source>
        <translation>Geräusch</translation>
    </message>
    <message>
        <source>August</source>
        <translation>August</translation>
    </message>
    <message>
        <source>Autoplay  </source>
        <translation>Automatisch abspielen  </translation>
    </message>
    <message>
        <source>Autostart</source>
        <translation>Autostart</translation>
    </message>
    <message>
        <source>Available only on WDM devices</source>
        <translation>Nur bei WDM-Geräten verfügbar</translation>
    </message>
    <message>
        <source>Average</source>
        <translation>Durchschnitt</translation>
    </message>
    <message>
        <source>Avi Builder</source>
        <translation>AVI-Ersteller</translation>
    </message>
    <message>
        <source>AVI Builder... (CTRL+A)</source>
        <translation>AVI-Ersteller... (STRG+A)</translation>
    </message>
    <message>
        <source>AVI File:</source>
        <translation>AVI-Datei:</translation>
    </message>
    <message>
        <source>Background Colour</source>
        <translation>Hintergrundfarbe</translation>
    </message>
    <message>
        <source>Background Colour...</source>
        <translation>Hintergrundfarbe...</translation>
    </message>
    <message>
        <source>Background Task (Multi-Threading)</source>
        <translation>Hintergrundaufgabe (Multithreading)</translation>
    </message>
    <message>
        <source>Bad file format.</source>
        <translation>Ungültiges Dateiformat.</translation>
    </message>
    <message>
        <source>Bitmap File (*.bmp)</source>
        <translation>Bitmap-Datei (*.bmp)</translation>
    </message>
    <message>
        <source>Bitmap Image File (*.BMP)</source>
        <translation>Bitmap-Bilddatei (*.BMP)</translation>
    </message>
    <message>
        <source>Bits:</source>
        <translation>Bits:</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>Rahmen</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
    <message>
        <source>Build</source>
        <translation>Build</translation>
    </message>
    <message>
        <source>Build AVI</source>
        <translation>AVI erstellen</translation>
    </message>
    <message>
        <source>by Countdown</source>
        <translation>per Countdown</translation>
    </message>
    <message>
        <source>by Date and Time</source>
        <translation>per Datum und Uhrzeit</translation>
    </message>
    <message>
        <source>Cable</source>
        <translation>Kabel</translation>
    </message>
    <message>
        <source>Can be now removed if is a USB/Firewire device...</source>
        <translation>Ein USB-/FireWire-Gerät kann jetzt entfernt werden...</translation>
    </message>
    <message>
        <source>Can&apos;t change directory.</source>
        <translation>Verzeichnis kann nicht gewechselt werden.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Cancelled.</source>
        <translation>Abgebrochen.</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Wird abgebrochen...</translation>
    </message>
    <message>
        <source>Cannot connect to FTP Server</source>
        <translation>Keine Verbindung zum FTP-Server</translation>
    </message>
    <message>
        <source>cannot create </source>
        <translation>Fehler beim Anlegen von </translation>
    </message>
    <message>
        <source>cannot keep </source>
        <translation>Fehler beim Aufbewahren von </translation>
    </message>
    <message>
        <source>Cannot listen on port </source>
        <translation>Fehler beim Öffnen von Port </translation>
    </message>
    <message>
        <source>Cannot open </source>
        <translation>Fehler beim Öffnen von </translation>
    </message>
    <message>
        <source>Cannot open the scanner</source>
        <translation>Der Scanner kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Cannot print the image.</source>
        <translation>Das Bild kann nicht gedruckt werden.</translation>
    </message>
    <message>
        <source>Cannot publish: </source>
        <translation>Veröffentlichen nicht möglich: </translation>
    </message>
    <message>
        <source>Cannot reach </source>
        <translation>Keine Verbindung zu </translation>
    </message>
    <message>
        <source>Cannot run the movie compressor</source>
        <translation>Der Filmkompressor kann nicht gestartet werden</translation>
    </message>
    <message>
        <source>Cannot save </source>
        <translation>Fehler beim Speichern von </translation>
    </message>
    <message>
        <source>Cannot set preview mode.</source>
        <translation>Der Vorschaumodus kann nicht eingestellt werden.</translation>
    </message>
    <message>
        <source>Cannot show Video Compression Dialog.</source>
        <translation>Der Dialog „Videokompression“ kann nicht angezeigt werden.</translation>
    </message>
    <message>
        <source>Cannot show Video Display Dialog.</source>
        <translation>Der Dialog „Videoanzeige“ kann nicht angezeigt werden.</translation>
    </message>
    <message>
        <source>Cannot show Video Format Dialog.</source>
        <translation>Der Dialog „Videoformat“ kann nicht angezeigt werden.</translation>
    </message>
    <message>
        <source>Cannot show Video Source Dialog.</source>
        <translation>Der Dialog „Videoquelle“ kann nicht angezeigt werden.</translation>
    </message>
    <message>
        <source>Cannot start the series: </source>
        <translation>Die Serie kann nicht starten: </translation>
    </message>
    <message>
        <source>Cannot write </source>
        <translation>Fehler beim Schreiben von </translation>
    </message>
    <message>
        <source>cannot write </source>
        <translation>Fehler beim Schreiben von </translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Aufnahme</translation>
    </message>
    <message>
        <source>Capture Audio</source>
        <translation>Ton aufnehmen</translation>
    </message>
    <message>
        <source>Capture audio</source>
        <translation>Ton aufnehmen</translation>
    </message>
    <message>
        <source>Capture file</source>
        <translation>Aufnahmedatei</translation>
    </message>
    <message>
        <source>Capture Frame</source>
        <translation>Einzelbild aufnehmen</translation>
    </message>
    <message>
        <source>Capture Mode not supported</source>
        <translation>Aufnahmemodus nicht unterstützt</translation>
    </message>
    <message>
        <source>Capture operation:</source>
        <translation>Aufnahmebetrieb:</translation>
    </message>
    <message>
        <source>Capture Settings</source>
        <translation>Aufnahmeeinstellungen</translation>
    </message>
    <message>
        <source>Capture System: MS-VIDEO</source>
        <translation>Aufnahmesystem: MS-VIDEO</translation>
    </message>
    <message>
        <source>Capture System: WDM Video</source>
        <translation>Aufnahmesystem: WDM-Video</translation>
    </message>
    <message>
        <source>Capture Time:</source>
        <translation>Aufnahmezeit:</translation>
    </message>
    <message>
        <source>Capture Video Stream... (Windows Media Stream)</source>
        <translation>Videostream aufnehmen... (Windows Media Stream)</translation>
    </message>
    <message>
        <source>Capturing</source>
        <translation>Aufnahme</translation>
    </message>
    <message>
        <source>Capturing Frame</source>
        <translation>Einzelbild wird aufgenommen</translation>
    </message>
    <message>
        <source>Changed pixels</source>
        <translation>Veränderte Pixel</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>Channel:</source>
        <translation>Kanal:</translation>
    </message>
    <message>
        <source>Channels:</source>
        <translation>Kanäle:</translation>
    </message>
    <message>
        <source>Check for Upgrades...</source>
        <translation>Nach Aktualisierungen suchen...</translation>
    </message>
    <message>
        <source>Choose AVI to export...</source>
        <translation>AVI zum Exportieren wählen...</translation>
    </message>
    <message>
        <source>Choose Scanner...</source>
        <translation>Scanner wählen...</translation>
    </message>
    <message>
        <source>Choose the path</source>
        <translation>Ordner wählen</translation>
    </message>
    <message>
        <source>Choose the scanner to acquire from:</source>
        <translation>Scanner für die Bildaufnahme wählen:</translation>
    </message>
    <message>
        <source>Choose the transparency color...</source>
        <translation>Transparenzfarbe wählen...</translation>
    </message>
    <message>
        <source>Choose video capture device...</source>
        <translation>Videoaufnahmegerät wählen...</translation>
    </message>
    <message>
        <source>Chosen bitmap file is a different format ! </source>
        <translation>Die gewählte Bitmap-Datei hat ein anderes Format ! </translation>
    </message>
    <message>
        <source>Chunk Granularity:</source>
        <translation>Chunk-Granularität:</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Clear the list</source>
        <translation>Liste leeren</translation>
    </message>
    <message>
        <source>Click for 29.97 fps</source>
        <translation>Klicken für 29,97 fps</translation>
    </message>
    <message>
        <source>Clipboard</source>
        <translation>Zwischenablage</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>CODEC (Compressor/Decompressor), compresses and decompresses image data. Compression codecs can use software or hardware to carry out their tasks.</source>
        <translation>Ein CODEC (Kompressor/Dekompressor) komprimiert und dekomprimiert Bilddaten. Kompressions-Codecs nutzen dafür Software oder Hardware.</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Kommentare</translation>
    </message>
    <message>
        <source>Compressed with:</source>
        <translation>Komprimiert mit:</translation>
    </message>
    <message>
        <source>Compression is used to reduce the size of the file on disk. Compression can be lossless or lossy, in which some data is discarded, on the assumption that the loss will not be noticeable when the data is decompressed.</source>
        <translation>Kompression verkleinert die Datei auf der Festplatte. Sie kann verlustfrei oder verlustbehaftet sein; dabei werden Daten verworfen, in der Annahme, dass der Verlust nach dem Dekomprimieren nicht auffällt.</translation>
    </message>
    <message>
        <source>Compressor</source>
        <translation>Kompressor</translation>
    </message>
    <message>
        <source>Compressor:</source>
        <translation>Kompressor:</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>Connecting to </source>
        <translation>Verbinde mit </translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Verbinde...</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>Copyright</translation>
    </message>
    <message>
        <source>Could not load first bitmap file.</source>
        <translation>Die erste Bitmap-Datei konnte nicht geladen werden.</translation>
    </message>
    <message>
        <source>Counter</source>
        <translation>Zähler</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>Land</translation>
    </message>
    <message>
        <source>Current Frame is %1 of %2</source>
        <translation>Aktuelles Bild ist %1 von %2</translation>
    </message>
    <message>
        <source>December</source>
        <translation>Dezember</translation>
    </message>
    <message>
        <source>Decrease Sensivity</source>
        <translation>Weniger empfindlich</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Detector:</source>
        <translation>Detektor:</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Device Driver Disconnected.</source>
        <translation>Gerätetreiber getrennt.</translation>
    </message>
    <message>
        <source>Device Information</source>
        <translation>Geräteinformationen</translation>
    </message>
    <message>
        <source>Device Toolbars</source>
        <translation>Gerätesymbolleisten</translation>
    </message>
    <message>
        <source>DIB File (*.dib)</source>
        <translation>DIB-Datei (*.dib)</translation>
    </message>
    <message>
        <source>Diffuse</source>
        <translation>Streuen</translation>
    </message>
    <message>
        <source>Diffusing...</source>
        <translation>Streuen...</translation>
    </message>
    <message>
        <source>Directory changed</source>
        <translation>Verzeichnis gewechselt</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>Verzeichnis:</translation>
    </message>
    <message>
        <source>DirectX</source>
        <translation>DirectX</translation>
    </message>
    <message>
        <source>Disable Write Cache</source>
        <translation>Schreibcache abschalten</translation>
    </message>
    <message>
        <source>Disconnect driver to unplug external device</source>
        <translation>Treiber trennen, um ein externes Gerät abzuziehen</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Getrennt</translation>
    </message>
    <message>
        <source>Disk Full (&lt; 1Mb)</source>
        <translation>Festplatte voll (&lt; 1 MB)</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Anzeige</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Driver Status:</source>
        <translation>Treiberstatus:</translation>
    </message>
    <message>
        <source>Driver:</source>
        <translation>Treiber:</translation>
    </message>
    <message>
        <source>Dropped Frames:</source>
        <translation>Verlorene Bilder:</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Edit Image insertion data</source>
        <translation>Bildeinfügungen bearbeiten</translation>
    </message>
    <message>
        <source>Edit Other Information</source>
        <translation>Weitere Informationen bearbeiten</translation>
    </message>
    <message>
        <source>Edit Text...</source>
        <translation>Text bearbeiten...</translation>
    </message>
    <message>
        <source>Emboss</source>
        <translation>Prägen</translation>
    </message>
    <message>
        <source>Embossing...</source>
        <translation>Prägen...</translation>
    </message>
    <message>
        <source>Enable system sounds</source>
        <translation>Systemklänge aktivieren</translation>
    </message>
    <message>
        <source>Enter the frame number:</source>
        <translation>Bildnummer eingeben:</translation>
    </message>
    <message>
        <source>Enter the ip camera url:</source>
        <translation>URL der IP-Kamera eingeben:</translation>
    </message>
    <message>
        <source>Enter the mask for the files: (eg. *.BMP)

Example: MyFiles???a.bmp

Atention: files with different resolution will be ignored.</source>
        <translation>Maske für die Dateien eingeben: (z. B. *.BMP)

Beispiel: MeineDateien???a.bmp

Achtung: Dateien mit anderer Auflösung werden übergangen.</translation>
    </message>
    <message>
        <source>Enter the name of the station:</source>
        <translation>Namen des Senders eingeben:</translation>
    </message>
    <message>
        <source>Enter the offset on image counter:</source>
        <translation>Startwert des Bildzählers eingeben:</translation>
    </message>
    <message>
        <source>Enter the video stream url:</source>
        <translation>URL des Videostreams eingeben:</translation>
    </message>
    <message>
        <source>Enter your telephone country code (ex: Portugal +351)</source>
        <translation>Telefon-Ländervorwahl eingeben (z. B. Deutschland +49)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Error 02: Cannot run Video Kestrova Broadcast</source>
        <translation>Fehler 02: Video Kestrova Broadcast kann nicht gestartet werden</translation>
    </message>
    <message>
        <source>ERROR C100: Can&apos;t find CODEC Information file.</source>
        <translation>FEHLER C100: Die Codec-Informationsdatei wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>ERROR C101: Error in Script Alpha.</source>
        <translation>FEHLER C101: Fehler in Script Alpha.</translation>
    </message>
    <message>
        <source>Error Extracting Image</source>
        <translation>Fehler beim Extrahieren des Bildes</translation>
    </message>
    <message>
        <source>Error writing </source>
        <translation>Fehler beim Schreiben von </translation>
    </message>
    <message>
        <source>Error:</source>
        <translation>Fehler:</translation>
    </message>
    <message>
        <source>Estimated Filesize: </source>
        <translation>Geschätzte Dateigröße: </translation>
    </message>
    <message>
        <source>Example: 0000010 to define number of zeros</source>
        <translation>Beispiel: 0000010 legt die Anzahl der Nullen fest</translation>
    </message>
    <message>
        <source>Exclusive Task</source>
        <translation>Exklusive Aufgabe</translation>
    </message>
    <message>
        <source>Exclusive Task (Recommended)</source>
        <translation>Exklusive Aufgabe (empfohlen)</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Export AVI to a DV device...</source>
        <translation>AVI auf ein DV-Gerät exportieren...</translation>
    </message>
    <message>
        <source>Export DV</source>
        <translation>DV-Export</translation>
    </message>
    <message>
        <source>Extract All...</source>
        <translation>Alle extrahieren...</translation>
    </message>
    <message>
        <source>Extract Image</source>
        <translation>Bild extrahieren</translation>
    </message>
    <message>
        <source>Failed to initialise the IJL library: </source>
        <translation>Die JPEG-Bibliothek konnte nicht gestartet werden: </translation>
    </message>
    <message>
        <source>Failed to save to JPG</source>
        <translation>Speichern als JPG fehlgeschlagen</translation>
    </message>
    <message>
        <source>February</source>
        <translation>Februar</translation>
    </message>
    <message>
        <source>File Transfered.</source>
        <translation>Datei übertragen.</translation>
    </message>
    <message>
        <source>File type selection</source>
        <translation>Dateityp wählen</translation>
    </message>
    <message>
        <source>File Upload</source>
        <translation>Datei-Upload</translation>
    </message>
    <message>
        <source>Filename:</source>
        <translation>Dateiname:</translation>
    </message>
    <message>
        <source>Filename: </source>
        <translation>Dateiname: </translation>
    </message>
    <message>
        <source>Finished. (%1 frames)</source>
        <translation>Fertig. (%1 Bilder)</translation>
    </message>
    <message>
        <source>First</source>
        <translation>Anfang</translation>
    </message>
    <message>
        <source>Flip Horizontal</source>
        <translation>Horizontal spiegeln</translation>
    </message>
    <message>
        <source>Flip Horizontal...</source>
        <translation>Horizontal spiegeln...</translation>
    </message>
    <message>
        <source>Flip Vertical</source>
        <translation>Vertikal spiegeln</translation>
    </message>
    <message>
        <source>Flip Vertical...</source>
        <translation>Vertikal spiegeln...</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Frame Rate</source>
        <translation>Bildrate</translation>
    </message>
    <message>
        <source>Frame Rate for Movie Viewer</source>
        <translation>Bildrate für den Filmbetrachter</translation>
    </message>
    <message>
        <source>Frame Rate:</source>
        <translation>Bildrate:</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>Free Space : </source>
        <translation>Freier Speicher : </translation>
    </message>
    <message>
        <source>FTP Connection Closed.</source>
        <translation>FTP-Verbindung geschlossen.</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Vollbild</translation>
    </message>
    <message>
        <source>fwd</source>
        <translation>vor</translation>
    </message>
    <message>
        <source>GIF File (*.gif)</source>
        <translation>GIF-Datei (*.gif)</translation>
    </message>
    <message>
        <source>Grayscaling...</source>
        <translation>Graustufen...</translation>
    </message>
    <message>
        <source>Greyscale</source>
        <translation>Graustufen</translation>
    </message>
    <message>
        <source>Group Selection</source>
        <translation>Gruppenauswahl</translation>
    </message>
    <message>
        <source>Hang Up when image upload is finished</source>
        <translation>Nach dem Hochladen der Bilder auflegen</translation>
    </message>
    <message>
        <source>Has Format Dialog: </source>
        <translation>Formatdialog vorhanden: </translation>
    </message>
    <message>
        <source>Has Source Dialog: </source>
        <translation>Quellendialog vorhanden: </translation>
    </message>
    <message>
        <source>High Priority</source>
        <translation>Hohe Priorität</translation>
    </message>
    <message>
        <source>Hour</source>
        <translation>Stunde</translation>
    </message>
    <message>
        <source>Hours</source>
        <translation>Stunden</translation>
    </message>
    <message>
        <source>Image Capture</source>
        <translation>Bildaufnahme</translation>
    </message>
    <message>
        <source>Image Capture... (CTRL+I)</source>
        <translation>Bildaufnahme... (STRG+I)</translation>
    </message>
    <message>
        <source>Image Effects</source>
        <translation>Bildeffekte</translation>
    </message>
    <message>
        <source>Image Extracted</source>
        <translation>Bild extrahiert</translation>
    </message>
    <message>
        <source>Image insertion file (*.iif)</source>
        <translation>Bildeinfügungsdatei (*.iif)</translation>
    </message>
    <message>
        <source>Image no.</source>
        <translation>Bild Nr.</translation>
    </message>
    <message>
        <source>Image On Clipboard</source>
        <translation>Bild in der Zwischenablage</translation>
    </message>
    <message>
        <source>Image on Clipboard.</source>
        <translation>Bild in der Zwischenablage.</translation>
    </message>
    <message>
        <source>Image Quality</source>
        <translation>Bildqualität</translation>
    </message>
    <message>
        <source>Image size:</source>
        <translation>Bildgröße:</translation>
    </message>
    <message>
        <source>Image Toolbar</source>
        <translation>Bildsymbolleiste</translation>
    </message>
    <message>
        <source>Increase Sensivity</source>
        <translation>Empfindlicher</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Initializing AVI File...</source>
        <translation>AVI-Datei wird vorbereitet...</translation>
    </message>
    <message>
        <source>Initializing...</source>
        <translation>Wird vorbereitet...</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Eingang</translation>
    </message>
    <message>
        <source>Input:</source>
        <translation>Eingang:</translation>
    </message>
    <message>
        <source>Insert Text</source>
        <translation>Text einfügen</translation>
    </message>
    <message>
        <source>Installed Video Compressors</source>
        <translation>Installierte Videokompressoren</translation>
    </message>
    <message>
        <source>Internet Broadcast</source>
        <translation>Internet-Übertragung</translation>
    </message>
    <message>
        <source>Internet Settings</source>
        <translation>Interneteinstellungen</translation>
    </message>
    <message>
        <source>Inverting...</source>
        <translation>Invertieren...</translation>
    </message>
    <message>
        <source>IP CAMERA</source>
        <translation>IP-KAMERA</translation>
    </message>
    <message>
        <source>IP Camera... (JPEG HTTP)</source>
        <translation>IP-Kamera... (JPEG HTTP)</translation>
    </message>
    <message>
        <source>Is not compressed. Codec not required.</source>
        <translation>Ist nicht komprimiert. Kein Codec nötig.</translation>
    </message>
    <message>
        <source>It is recommend that only advanced users change this parameters.</source>
        <translation>Nur erfahrene Benutzer sollten diese Parameter ändern.</translation>
    </message>
    <message>
        <source>January</source>
        <translation>Januar</translation>
    </message>
    <message>
        <source>Joystick</source>
        <translation>Joystick</translation>
    </message>
    <message>
        <source>JPEG 2000 Image File (*.jp2)</source>
        <translation>JPEG-2000-Bilddatei (*.jp2)</translation>
    </message>
    <message>
        <source>JPEG Compression</source>
        <translation>JPEG-Kompression</translation>
    </message>
    <message>
        <source>JPEG File (*.jpg)</source>
        <translation>JPEG-Datei (*.jpg)</translation>
    </message>
    <message>
        <source>JPEG File.</source>
        <translation>JPEG-Datei.</translation>
    </message>
    <message>
        <source>JPEG Image File (*.JPG)</source>
        <translation>JPEG-Bilddatei (*.JPG)</translation>
    </message>
    <message>
        <source>JPEG Image File (*.jpg)</source>
        <translation>JPEG-Bilddatei (*.jpg)</translation>
    </message>
    <message>
        <source>July</source>
        <translation>Juli</translation>
    </message>
    <message>
        <source>June</source>
        <translation>Juni</translation>
    </message>
    <message>
        <source>Kestrova Parameters (*.vcp)</source>
        <translation>Kestrova-Parameter (*.vcp)</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>Ende</translation>
    </message>
    <message>
        <source>Level limit (percent of full scale)</source>
        <translation>Pegelgrenze (Prozent des Vollausschlags)</translation>
    </message>
    <message>
        <source>Level:</source>
        <translation>Pegel:</translation>
    </message>
    <message>
        <source>Lighting Effect</source>
        <translation>Lichteffekt</translation>
    </message>
    <message>
        <source>Lighting...</source>
        <translation>Beleuchten...</translation>
    </message>
    <message>
        <source>Limit: %1%</source>
        <translation>Grenze: %1%</translation>
    </message>
    <message>
        <source>Location to save images...</source>
        <translation>Speicherort für die Bilder...</translation>
    </message>
    <message>
        <source>Looking for scanners...</source>
        <translation>Suche nach Scannern...</translation>
    </message>
    <message>
        <source>Main Toolbar</source>
        <translation>Hauptsymbolleiste</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manuell</translation>
    </message>
    <message>
        <source>Manual Trigger</source>
        <translation>Manueller Auslöser</translation>
    </message>
    <message>
        <source>March</source>
        <translation>März</translation>
    </message>
    <message>
        <source>Max. Index Size:</source>
        <translation>Max. Indexgröße:</translation>
    </message>
    <message>
        <source>May</source>
        <translation>Mai</translation>
    </message>
    <message>
        <source>Memory &amp; Disk:</source>
        <translation>Speicher &amp; Festplatte:</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>Minuten</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>More Compression</source>
        <translation>Stärkere Kompression</translation>
    </message>
    <message>
        <source>More Quality</source>
        <translation>Höhere Qualität</translation>
    </message>
    <message>
        <source>Motion</source>
        <translation>Bewegung</translation>
    </message>
    <message>
        <source>Motion Detector</source>
        <translation>Bewegungsmelder</translation>
    </message>
    <message>
        <source>Motion Detector Error</source>
        <translation>Fehler des Bewegungsmelders</translation>
    </message>
    <message>
        <source>Motion Detector Tolerance</source>
        <translation>Bewegungstoleranz</translation>
    </message>
    <message>
        <source>Motion Trigger</source>
        <translation>Bewegungsauslöser</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Movie Capture</source>
        <translation>Filmaufnahme</translation>
    </message>
    <message>
        <source>Movie Capture Toolbar</source>
        <translation>Filmaufnahme-Symbolleiste</translation>
    </message>
    <message>
        <source>Movie Capture... (CTRL+M)</source>
        <translation>Filmaufnahme... (STRG+M)</translation>
    </message>
    <message>
        <source>Movie Clips (*.AVI)</source>
        <translation>Filmclips (*.AVI)</translation>
    </message>
    <message>
        <source>Movie File (*.avi)</source>
        <translation>Filmdatei (*.avi)</translation>
    </message>
    <message>
        <source>Movie file (.AVI)</source>
        <translation>Filmdatei (.AVI)</translation>
    </message>
    <message>
        <source>Movie Viewer</source>
        <translation>Filmbetrachter</translation>
    </message>
    <message>
        <source>Movie Window</source>
        <translation>Filmfenster</translation>
    </message>
    <message>
        <source>Movies, stills, time-lapse series and a live web page from any camera.</source>
        <translation>Filme, Standbilder, Zeitrafferserien und eine Live-Webseite von jeder Kamera.</translation>
    </message>
    <message>
        <source>Multiple Bitmap file (.BMP)</source>
        <translation>Mehrere Bitmap-Dateien (.BMP)</translation>
    </message>
    <message>
        <source>Multiple Image Capture</source>
        <translation>Serienbildaufnahme</translation>
    </message>
    <message>
        <source>Multiple Image Capture... (CTRL+U)</source>
        <translation>Serienbildaufnahme... (STRG+U)</translation>
    </message>
    <message>
        <source>Multiple JPEG file (.JPG)</source>
        <translation>Mehrere JPEG-Dateien (.JPG)</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>k. A.</translation>
    </message>
    <message>
        <source>Negative Image</source>
        <translation>Negativ</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>no</source>
        <translation>nein</translation>
    </message>
    <message>
        <source>No Limit</source>
        <translation>Ohne Limit</translation>
    </message>
    <message>
        <source>No picture to publish</source>
        <translation>Kein Bild zum Veröffentlichen</translation>
    </message>
    <message>
        <source>No printer is available.</source>
        <translation>Kein Drucker verfügbar.</translation>
    </message>
    <message>
        <source>No scanner was found</source>
        <translation>Kein Scanner gefunden</translation>
    </message>
    <message>
        <source>No Signal</source>
        <translation>Kein Signal</translation>
    </message>
    <message>
        <source>no Video for Windows devices detected</source>
        <translation>keine Video-for-Windows-Geräte gefunden</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>Normal Priority</source>
        <translation>Normale Priorität</translation>
    </message>
    <message>
        <source>Not a capture parameters file: </source>
        <translation>Keine Datei mit Aufnahmeparametern: </translation>
    </message>
    <message>
        <source>Not Connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <source>Not uploaded: no server in the Internet Settings</source>
        <translation>Nicht hochgeladen: kein Server in den Interneteinstellungen</translation>
    </message>
    <message>
        <source>November</source>
        <translation>November</translation>
    </message>
    <message>
        <source>October</source>
        <translation>Oktober</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>AUS</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>EIN</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Open AVI</source>
        <translation>AVI öffnen</translation>
    </message>
    <message>
        <source>Open Image File</source>
        <translation>Bilddatei öffnen</translation>
    </message>
    <message>
        <source>Open in the Web Browser</source>
        <translation>Im Webbrowser öffnen</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>Öffnen...</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Sonstiges</translation>
    </message>
    <message>
        <source>Other Information</source>
        <translation>Weitere Informationen</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Overlay</translation>
    </message>
    <message>
        <source>Overlay Image</source>
        <translation>Overlay-Bild</translation>
    </message>
    <message>
        <source>Overlay Mode</source>
        <translation>Overlay-Modus</translation>
    </message>
    <message>
        <source>Overlay Mode detected. Some devices can only detect movement under Preview Mode.</source>
        <translation>Overlay-Modus erkannt. Manche Geräte erkennen Bewegung nur im Vorschaumodus.</translation>
    </message>
    <message>
        <source>Overlay not supported</source>
        <translation>Overlay nicht unterstützt</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>PCX File (*.pcx)</source>
        <translation>PCX-Datei (*.pcx)</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>play</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>PNG File (*.png)</source>
        <translation>PNG-Datei (*.png)</translation>
    </message>
    <message>
        <source>Pop-Up Movie Viewer after capture</source>
        <translation>Filmbetrachter nach der Aufnahme öffnen</translation>
    </message>
    <message>
        <source>Pop-Up overwrite file question</source>
        <translation>Vor dem Überschreiben von Dateien fragen</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Position (Click here to jump to a specific frame)</source>
        <translation>Position (hier klicken, um zu einem bestimmten Bild zu springen)</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Preview Audio</source>
        <translation>Audio-Vorschau</translation>
    </message>
    <message>
        <source>Preview frames per second</source>
        <translation>Vorschaubilder pro Sekunde</translation>
    </message>
    <message>
        <source>Preview Mode</source>
        <translation>Vorschaumodus</translation>
    </message>
    <message>
        <source>Preview Rate</source>
        <translation>Vorschaurate</translation>
    </message>
    <message>
        <source>Preview Rate:</source>
        <translation>Vorschau:</translation>
    </message>
    <message>
        <source>Print Image</source>
        <translation>Bild drucken</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>Priorität</translation>
    </message>
    <message>
        <source>Product</source>
        <translation>Produkt</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Veröffentlichen</translation>
    </message>
    <message>
        <source>Publish...</source>
        <translation>Veröffentlichen...</translation>
    </message>
    <message>
        <source>Publishing stopped</source>
        <translation>Veröffentlichung beendet</translation>
    </message>
    <message>
        <source>Publishing to </source>
        <translation>Sende an </translation>
    </message>
    <message>
        <source>Put On Clipboard</source>
        <translation>In die Zwischenablage</translation>
    </message>
    <message>
        <source>Put on Clipboard</source>
        <translation>In die Zwischenablage</translation>
    </message>
    <message>
        <source>Put On Clipboard!</source>
        <translation>In die Zwischenablage!</translation>
    </message>
    <message>
        <source>Rate:</source>
        <translation>Rate:</translation>
    </message>
    <message>
        <source>Reading </source>
        <translation>Lese </translation>
    </message>
    <message>
        <source>Reading first image...</source>
        <translation>Erstes Bild wird gelesen...</translation>
    </message>
    <message>
        <source>Reads: </source>
        <translation>Liest: </translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>RealTime Priority</source>
        <translation>Echtzeitpriorität</translation>
    </message>
    <message>
        <source>Rec/Stop</source>
        <translation>Aufn./Stopp</translation>
    </message>
    <message>
        <source>Recompress</source>
        <translation>Neu komprimieren</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Aufnahme läuft</translation>
    </message>
    <message>
        <source>Recording Settings</source>
        <translation>Aufnahmeeinstellungen</translation>
    </message>
    <message>
        <source>Refresh Same Bitmap file (.BMP)</source>
        <translation>Dieselbe Bitmap-Datei erneuern (.BMP)</translation>
    </message>
    <message>
        <source>Refresh Same JPEG file (.JPG)</source>
        <translation>Dieselbe JPEG-Datei erneuern (.JPG)</translation>
    </message>
    <message>
        <source>Refresh... </source>
        <translation>Erneuere... </translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Remove Station</source>
        <translation>Sender entfernen</translation>
    </message>
    <message>
        <source>Remove the selected file</source>
        <translation>Gewählte Datei entfernen</translation>
    </message>
    <message>
        <source>Reset Image</source>
        <translation>Bild zurücksetzen</translation>
    </message>
    <message>
        <source>Resolution:</source>
        <translation>Auflösung:</translation>
    </message>
    <message>
        <source>retrying in %1 s</source>
        <translation>neuer Versuch in %1 s</translation>
    </message>
    <message>
        <source>rew</source>
        <translation>zurück</translation>
    </message>
    <message>
        <source>RS232    </source>
        <translation>RS232    </translation>
    </message>
    <message>
        <source>RS232 Control</source>
        <translation>RS232-Steuerung</translation>
    </message>
    <message>
        <source>Sample &amp;Rate</source>
        <translation>Abtast&amp;rate</translation>
    </message>
    <message>
        <source>Save as...</source>
        <translation>Speichern unter...</translation>
    </message>
    <message>
        <source>Save AVI</source>
        <translation>AVI speichern</translation>
    </message>
    <message>
        <source>Save Capture Parameters</source>
        <translation>Aufnahmeparameter speichern</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>Bild speichern</translation>
    </message>
    <message>
        <source>Saving %1 of %2 frames</source>
        <translation>Speichere %1 von %2 Bildern</translation>
    </message>
    <message>
        <source>Scale the picture to the window</source>
        <translation>Bild an das Fenster anpassen</translation>
    </message>
    <message>
        <source>Scan Down</source>
        <translation>Suchlauf abwärts</translation>
    </message>
    <message>
        <source>Scan Now</source>
        <translation>Jetzt scannen</translation>
    </message>
    <message>
        <source>Scan Up</source>
        <translation>Suchlauf aufwärts</translation>
    </message>
    <message>
        <source>Scanning...</source>
        <translation>Scanne...</translation>
    </message>
    <message>
        <source>Screen Capture</source>
        <translation>Bildschirmaufnahme</translation>
    </message>
    <message>
        <source>Searching for files...</source>
        <translation>Suche nach Dateien...</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>Select File(s)...</source>
        <translation>Datei(en) wählen...</translation>
    </message>
    <message>
        <source>Select Source</source>
        <translation>Quelle wählen</translation>
    </message>
    <message>
        <source>Send a copy to FTP Server</source>
        <translation>Kopie an den FTP-Server senden</translation>
    </message>
    <message>
        <source>Send the live picture to a streaming server</source>
        <translation>Das Livebild an einen Streaming-Server senden</translation>
    </message>
    <message>
        <source>September</source>
        <translation>September</translation>
    </message>
    <message>
        <source>Serial Port (COMx:):</source>
        <translation>Serielle Schnittstelle (COMx:):</translation>
    </message>
    <message>
        <source>Series stopped: </source>
        <translation>Serie angehalten: </translation>
    </message>
    <message>
        <source>Server Address:</source>
        <translation>Serveradresse:</translation>
    </message>
    <message>
        <source>Server lost</source>
        <translation>Server verloren</translation>
    </message>
    <message>
        <source>Set AVI Filename</source>
        <translation>AVI-Dateinamen festlegen</translation>
    </message>
    <message>
        <source>Set Filename</source>
        <translation>Dateinamen festlegen</translation>
    </message>
    <message>
        <source>Set Movie Clip filename...</source>
        <translation>Dateinamen des Films festlegen...</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Share on Web</source>
        <translation>Im Web teilen</translation>
    </message>
    <message>
        <source>Sharpen</source>
        <translation>Schärfen</translation>
    </message>
    <message>
        <source>Sharpening...</source>
        <translation>Schärfen...</translation>
    </message>
    <message>
        <source>Shoot</source>
        <translation>Auslösen</translation>
    </message>
    <message>
        <source>Shutter (DSR):</source>
        <translation>Auslöser (DSR):</translation>
    </message>
    <message>
        <source>Signature: </source>
        <translation>Kennung: </translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>Schnappschuss</translation>
    </message>
    <message>
        <source>Soften</source>
        <translation>Weichzeichnen</translation>
    </message>
    <message>
        <source>Softening...</source>
        <translation>Weichzeichnen...</translation>
    </message>
    <message>
        <source>Solarize</source>
        <translation>Solarisieren</translation>
    </message>
    <message>
        <source>Solarizing...</source>
        <translation>Solarisieren...</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Klang</translation>
    </message>
    <message>
        <source>Sound Volume</source>
        <translation>Lautstärke</translation>
    </message>
    <message>
        <source>Sound:</source>
        <translation>Ton:</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Quelle</translation>
    </message>
    <message>
        <source>Stand by</source>
        <translation>Bereitschaft</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Start Capture trigged by sound level detection</source>
        <translation>Aufnahme bei erkanntem Tonpegel starten</translation>
    </message>
    <message>
        <source>Start/Stop Capture</source>
        <translation>Aufnahme starten/stoppen</translation>
    </message>
    <message>
        <source>Start/Stop capture (CTS):</source>
        <translation>Aufnahme starten/stoppen (CTS):</translation>
    </message>
    <message>
        <source>Stations</source>
        <translation>Sender</translation>
    </message>
    <message>
        <source>Status Panel</source>
        <translation>Statusanzeige</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Stop Publishing</source>
        <translation>Veröffentlichen beenden</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>Stopped (no information written: %1)</source>
        <translation>Angehalten (keine Informationen geschrieben: %1)</translation>
    </message>
    <message>
        <source>Streaming</source>
        <translation>Übertragung</translation>
    </message>
    <message>
        <source>Streaming Port:</source>
        <translation>Streaming-Port:</translation>
    </message>
    <message>
        <source>Streaming server (rtmp://HOST/APP/KEY or srt://HOST:PORT):</source>
        <translation>Streaming-Server (rtmp://HOST/APP/KEY oder srt://HOST:PORT):</translation>
    </message>
    <message>
        <source>Streaming.</source>
        <translation>Übertragung.</translation>
    </message>
    <message>
        <source>Streaming..</source>
        <translation>Übertragung..</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Thema</translation>
    </message>
    <message>
        <source>Support Overlay</source>
        <translation>Overlay unterstützt</translation>
    </message>
    <message>
        <source>System Information Is Unavailable At This Time</source>
        <translation>Systeminformationen sind derzeit nicht verfügbar</translation>
    </message>
    <message>
        <source>Taken</source>
        <translation>Aufgenommen</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Text (%dd %MM %yyyy %hh %mm %ss for the date and time; no commas)</source>
        <translation>Text (%dd %MM %yyyy %hh %mm %ss für Datum und Uhrzeit; keine Kommas)</translation>
    </message>
    <message>
        <source>Text Colour</source>
        <translation>Textfarbe</translation>
    </message>
    <message>
        <source>Text Colour...</source>
        <translation>Textfarbe...</translation>
    </message>
    <message>
        <source>TGA File (*.tga)</source>
        <translation>TGA-Datei (*.tga)</translation>
    </message>
    <message>
        <source>The file %1 already exists. Do you want to replace the existing file ?</source>
        <translation>Die Datei %1 existiert bereits. Möchten Sie die vorhandene Datei ersetzen?</translation>
    </message>
    <message>
        <source>The picture is too large</source>
        <translation>Das Bild ist zu groß</translation>
    </message>
    <message>
        <source>The priority cannot be changed: </source>
        <translation>Die Priorität kann nicht geändert werden: </translation>
    </message>
    <message>
        <source>The scan failed</source>
        <translation>Der Scanvorgang ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>The scan was cancelled</source>
        <translation>Der Scanvorgang wurde abgebrochen</translation>
    </message>
    <message>
        <source>The scanner does not stop; the next scan waits for it</source>
        <translation>Der Scanner hält nicht an; der nächste Scan wartet auf ihn</translation>
    </message>
    <message>
        <source>The scanner does not take the setting</source>
        <translation>Der Scanner nimmt die Einstellung nicht an</translation>
    </message>
    <message>
        <source>The scanner library cannot start</source>
        <translation>Die Scanner-Bibliothek kann nicht starten</translation>
    </message>
    <message>
        <source>The scanner sends a picture this program cannot read</source>
        <translation>Der Scanner sendet ein Bild, das dieses Programm nicht lesen kann</translation>
    </message>
    <message>
        <source>The scanner sent no picture</source>
        <translation>Der Scanner hat kein Bild gesendet</translation>
    </message>
    <message>
        <source>The sound input cannot be opened.</source>
        <translation>Der Toneingang kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>The sound input stopped delivering sound.</source>
        <translation>Der Toneingang liefert keinen Ton mehr.</translation>
    </message>
    <message>
        <source>The system lists no serial port.</source>
        <translation>Das System kennt keine serielle Schnittstelle.</translation>
    </message>
    <message>
        <source>the upload queue was full: the oldest %1 dropped</source>
        <translation>die Warteschlange war voll: die ältesten %1 verworfen</translation>
    </message>
    <message>
        <source>There is no serial port %1: the system lists %2.</source>
        <translation>Es gibt keine serielle Schnittstelle %1: Das System kennt %2.</translation>
    </message>
    <message>
        <source>There was an error writing </source>
        <translation>Fehler beim Schreiben von </translation>
    </message>
    <message>
        <source>This parameter controls the maximum number of frames captured (default: 324000 = 3 hours)</source>
        <translation>Dieser Parameter legt die größte Zahl aufgenommener Bilder fest (Standard: 324000 = 3 Stunden)</translation>
    </message>
    <message>
        <source>This trigger mode enables you to start/stop capture using a switch connected to a Serial Port</source>
        <translation>In dieser Auslöseart starten und stoppen Sie die Aufnahme mit einem Schalter an einer seriellen Schnittstelle</translation>
    </message>
    <message>
        <source>This will this will setup the color system and the frequency settings of the tuner.</source>
        <translation>Dies stellt das Farbsystem und die Frequenzen des Tuners ein.</translation>
    </message>
    <message>
        <source>This window shows all installed codecs in your system.</source>
        <translation>Dieses Fenster zeigt alle auf Ihrem System installierten Codecs.</translation>
    </message>
    <message>
        <source>TIF File (*.tif)</source>
        <translation>TIF-Datei (*.tif)</translation>
    </message>
    <message>
        <source>Tile &amp;Horizontally</source>
        <translation>&amp;Nebeneinander</translation>
    </message>
    <message>
        <source>Tile &amp;Vertically</source>
        <translation>&amp;Untereinander</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Time limit</source>
        <translation>Zeitlimit</translation>
    </message>
    <message>
        <source>Time Limit (h:m:s)</source>
        <translation>Zeitlimit (h:m:s)</translation>
    </message>
    <message>
        <source>Timer</source>
        <translation>Timer</translation>
    </message>
    <message>
        <source>Timer Trigger</source>
        <translation>Zeitauslöser</translation>
    </message>
    <message>
        <source>To adjust the compression settings press settings (if available)</source>
        <translation>Zum Anpassen der Kompression „Einstellungen“ drücken (falls verfügbar)</translation>
    </message>
    <message>
        <source>Transfering...</source>
        <translation>Übertrage...</translation>
    </message>
    <message>
        <source>Transfering: </source>
        <translation>Übertrage: </translation>
    </message>
    <message>
        <source>Trigged by Motion</source>
        <translation>Durch Bewegung ausgelöst</translation>
    </message>
    <message>
        <source>TV Tuner</source>
        <translation>TV-Tuner</translation>
    </message>
    <message>
        <source>Type the number of a serial port, 1 for the first.</source>
        <translation>Nummer einer seriellen Schnittstelle eingeben, 1 für die erste.</translation>
    </message>
    <message>
        <source>Unknown CODEC (%1)</source>
        <translation>Unbekannter Codec (%1)</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>Untitled </source>
        <translation>Unbenannt </translation>
    </message>
    <message>
        <source>Uploading </source>
        <translation>Hochladen von </translation>
    </message>
    <message>
        <source>Uploading Image...</source>
        <translation>Bild wird hochgeladen...</translation>
    </message>
    <message>
        <source>Use DOS buffers</source>
        <translation>DOS-Puffer verwenden</translation>
    </message>
    <message>
        <source>Use the selected device</source>
        <translation>Gewähltes Gerät verwenden</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Version: </source>
        <translation>Version: </translation>
    </message>
    <message>
        <source>Video &amp;Settings</source>
        <translation>&amp;Videoeinstellungen</translation>
    </message>
    <message>
        <source>Video Buffers:</source>
        <translation>Videopuffer:</translation>
    </message>
    <message>
        <source>Video Clip AVI (*.avi)</source>
        <translation>Videoclip AVI (*.avi)</translation>
    </message>
    <message>
        <source>Video Codecs</source>
        <translation>Videocodecs</translation>
    </message>
    <message>
        <source>Video Compression</source>
        <translation>Videokompression</translation>
    </message>
    <message>
        <source>Video Compression (CODEC)</source>
        <translation>Videokompression (Codec)</translation>
    </message>
    <message>
        <source>Video compressor</source>
        <translation>Videokompressor</translation>
    </message>
    <message>
        <source>Video Compressor:</source>
        <translation>Videokompressor:</translation>
    </message>
    <message>
        <source>Video Compressors</source>
        <translation>Videokompressoren</translation>
    </message>
    <message>
        <source>Video Device Information...</source>
        <translation>Informationen zum Videogerät...</translation>
    </message>
    <message>
        <source>Video Display</source>
        <translation>Videoanzeige</translation>
    </message>
    <message>
        <source>Video Format</source>
        <translation>Videoformat</translation>
    </message>
    <message>
        <source>Video Kestrova Help</source>
        <translation>Video Kestrova Hilfe</translation>
    </message>
    <message>
        <source>Video Kestrova on Web...</source>
        <translation>Video Kestrova im Web...</translation>
    </message>
    <message>
        <source>Video Settings</source>
        <translation>Videoeinstellungen</translation>
    </message>
    <message>
        <source>Video Source</source>
        <translation>Videoquelle</translation>
    </message>
    <message>
        <source>Video/Audio Compression</source>
        <translation>Video-/Audiokompression</translation>
    </message>
    <message>
        <source>Warn when drop %1 % of frames</source>
        <translation>Warnen, wenn %1 % der Bilder verloren gehen</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Warning: Some devices cannot support Multi-threading...</source>
        <translation>Warnung: Manche Geräte unterstützen kein Multithreading...</translation>
    </message>
    <message>
        <source>WDM devices are only supported under Windows 2000 or higher</source>
        <translation>WDM-Geräte werden erst ab Windows 2000 unterstützt</translation>
    </message>
    <message>
        <source>Web Share</source>
        <translation>Web-Freigabe</translation>
    </message>
    <message>
        <source>Web Share </source>
        <translation>Web-Freigabe </translation>
    </message>
    <message>
        <source>Webcam Broadcast... (CTRL+W)</source>
        <translation>Webcam-Übertragung... (STRG+W)</translation>
    </message>
    <message>
        <source>What Codec...</source>
        <translation>Welcher Codec...</translation>
    </message>
    <message>
        <source>Windows Media Broadcast...</source>
        <translation>Windows Media Broadcast...</translation>
    </message>
    <message>
        <source>Windows Media Stream</source>
        <translation>Windows-Media-Stream</translation>
    </message>
    <message>
        <source>Write Other Information</source>
        <translation>Weitere Informationen schreiben</translation>
    </message>
    <message>
        <source>Writes: </source>
        <translation>Schreibt: </translation>
    </message>
    <message>
        <source>Writing (%1/%2) - %3 ...</source>
        <translation>Schreibe (%1/%2) - %3 ...</translation>
    </message>
    <message>
        <source>Writing Info</source>
        <translation>Schreibe Informationen</translation>
    </message>
    <message>
        <source>Writing... </source>
        <translation>Schreibe... </translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
</context>
</TS>
