// SPDX-License-Identifier: GPL-3.0-or-later
// Photos benchmark.
//
//   1. A performer folder of 300 photos of 12 megapixels (4000 x 3000 JPEG):
//      the time the window's thread spends in LoadPictures, the time until the
//      first picture is decoded and shown, the longest gap between two turns
//      of the event loop while the 300 thumbnails arrive (goal: the window
//      never freezes, under 50 ms), and the time until the strip is full.
//   2. Thumbnails per second, one thread: our scaled decoding against decoding
//      the full picture with QImage and scaling it (goal: at least 4 x).
//   3. A newer load cancels the older one: the first picture of a second
//      folder, asked for while the first folder's thumbnails are being made.
//   4. Painting the view: the picture is scaled once per size, from a copy
//      fitted into the screen that the worker made.
//
// The photos are generated once into TB_BENCH_CACHE/photos: twelve pictures
// hard-linked under 300 names (the file cache holds them; decoding is the
// cost). Build in Release for the figures of our own code; decoding itself is
// libjpeg's either way. PHOTOS_BENCH_GAPS=1 prints every event-loop gap over
// 50 ms with the moment it ended (on a busy machine they follow the load).
#include "app/DiscLayout.h"
#include "media/PhotoAlbum.h"
#include "media/PictureDecoding.h"
#include "media/ui/PictureView.h"

#include <QThread>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace {

using namespace tb;

const QString kCache = QStringLiteral(TB_BENCH_CACHE) + "/photos";
constexpr int kPhotos = 300, kDistinct = 12;
const QSize kPhotoSize(4000, 3000);

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A photo-like picture: gradients, soft shapes and fine grain (JPEG cannot
// squeeze it to nothing).
QImage MakePhoto(int seed) {
    QImage img(kPhotoSize, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient sky(0, 0, 0, kPhotoSize.height());
    sky.setColorAt(0, QColor::fromHsv(seed * 29 % 360, 160, 220));
    sky.setColorAt(1, QColor::fromHsv(seed * 53 % 360, 200, 60));
    p.fillRect(img.rect(), sky);
    QRandomGenerator rng(seed);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 400; ++i) {
        p.setBrush(QColor::fromHsv(rng.bounded(360), 120 + rng.bounded(120), 80 + rng.bounded(170), 90));
        p.setPen(Qt::NoPen);
        const int r = 20 + rng.bounded(300);
        p.drawEllipse(QPoint(rng.bounded(kPhotoSize.width()), rng.bounded(kPhotoSize.height())), r, r);
    }
    p.end();
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int n = int(rng.bounded(24)) - 12;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                           std::clamp(qBlue(c) + n, 0, 255));
        }
    }
    return img;
}

// Pictures/<performer>/NNN.jpg on a disc in the cache.
QStringList MakeFolder(const QString& performer) {
    const QString source = kCache + "/source";
    const QString folder = kCache + "/disc/Pictures/" + performer;
    QDir().mkpath(source);
    QDir().mkpath(folder);
    for (int i = 0; i < kDistinct; ++i) {
        const QString file = source + QString("/%1.jpg").arg(i);
        if (!QFile::exists(file)) {
            std::printf("   drawing photo %d of %d\n", i + 1, kDistinct);
            std::fflush(stdout);
            MakePhoto(i + 1).save(file, "JPEG", 90);
        }
    }
    QStringList files;
    for (int i = 0; i < kPhotos; ++i) {
        const QString file = folder + QString("/%1.jpg").arg(i, 3, 10, QChar('0'));
        if (!QFile::exists(file)) {
            const QByteArray from = QFile::encodeName(source + QString("/%1.jpg").arg(i % kDistinct));
            if (::link(from.constData(), QFile::encodeName(file).constData()) != 0) QFile::copy(from, file);
        }
        files << file;
    }
    return files;
}

struct LoadFigures {
    double call = 0, first = 0, full = 0, maxGap = 0;
};

LoadFigures LoadFolder(const DiscLayout& layout, const QString& performer) {
    PhotoAlbum album(layout);
    album.Settings.LoadThumbnails = true;
    album.Settings.Screen = QSize(1920, 1080);
    LoadFigures f;
    int thumbs = 0;
    double t0 = 0;
    QObject::connect(&album, &PhotoAlbum::PictureReady, [&] {
        if (f.first == 0) f.first = Now() - t0;
    });
    QObject::connect(&album, &PhotoAlbum::ThumbnailReady, [&] {
        if (++thumbs == kPhotos) f.full = Now() - t0;
    });
    double last = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double t = Now();
        if (last > 0) f.maxGap = std::max(f.maxGap, t - last);
        if (qEnvironmentVariableIsSet("PHOTOS_BENCH_GAPS") && t - last > 0.05)
            std::printf("   gap %.0f ms ending at %.0f ms\n", (t - last) * 1000, (t - t0) * 1000);
        last = t;
    });
    t0 = Now();
    album.LoadPictures(performer, QString());
    f.call = Now() - t0;
    last = Now();
    f.maxGap = f.call;
    ticker.start();
    while (f.first == 0 || f.full == 0) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("Photos in %s (made once)\n", qPrintable(kCache));
    const QStringList files = MakeFolder("Band");
    MakeFolder("Other");
    DiscLayout layout;
    layout.ProgramFolder = kCache + "/disc/";

    // Warm the file cache.
    for (int i = 0; i < kDistinct; ++i) QFile(files.at(i)).open(QIODevice::ReadOnly);
    LoadFolder(layout, "Band");

    std::printf("\n1. LoadPictures on %d photos of %dx%d (thumbnails on, %d cores)\n", kPhotos, kPhotoSize.width(),
                kPhotoSize.height(), QThread::idealThreadCount());
    LoadFigures best{1e9, 1e9, 1e9, 1e9};
    for (int round = 0; round < 3; ++round) {
        const LoadFigures f = LoadFolder(layout, "Band");
        best.call = std::min(best.call, f.call);
        best.first = std::min(best.first, f.first);
        best.full = std::min(best.full, f.full);
        best.maxGap = std::min(best.maxGap, f.maxGap);
    }
    std::printf("   LoadPictures call (window thread): %8.1f ms\n", best.call * 1000);
    std::printf("   first picture decoded and shown:   %8.1f ms\n", best.first * 1000);
    std::printf("   strip full (%d thumbnails):       %8.2f s   (%.0f thumbnails/s)\n", kPhotos, best.full,
                kPhotos / best.full);
    std::printf("   longest event-loop gap:            %8.1f ms  (goal < 50)   %s\n", best.maxGap * 1000,
                best.maxGap < 0.05 ? "ok" : "MISSED");

    std::printf("\n2. Thumbnails per second, one thread\n");
    const int n = 24;
    double scaled = 1e9, full = 1e9;
    for (int round = 0; round < 3; ++round) {
        double t0 = Now();
        for (int i = 0; i < n; ++i) MakeThumbnail(files.at(i));
        scaled = std::min(scaled, Now() - t0);
        t0 = Now();
        for (int i = 0; i < n; ++i) {
            const QImage whole(files.at(i));
            const QImage small = whole.scaled(kThumbnailSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            if (small.isNull()) return 1;
        }
        full = std::min(full, Now() - t0);
    }
    std::printf("   scaled decoding (MakeThumbnail):   %8.1f thumbnails/s\n", n / scaled);
    std::printf("   full decode with QImage + scale:   %8.1f thumbnails/s\n", n / full);
    std::printf("   ratio: %.1f x  (goal >= 4)   %s\n", full / scaled, full / scaled >= 4 ? "ok" : "MISSED");

    std::printf("\n3. A new load while the old one's thumbnails are made\n");
    {
        PhotoAlbum album(layout);
        album.Settings.LoadThumbnails = true;
        double t0 = 0, first = 0;
        int stale = 0;
        album.LoadPictures("Band", QString());
        QObject::connect(&album, &PhotoAlbum::ThumbnailReady, [&] { ++stale; });
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QObject::connect(&album, &PhotoAlbum::PictureReady, [&] {
            if (first == 0) first = Now() - t0;
        });
        stale = 0;
        t0 = Now();
        album.Settings.LoadThumbnails = false;
        album.LoadPictures("Other", QString());
        while (first == 0) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        std::printf("   first picture of the new folder:   %8.1f ms  (thumbnails of the old one delivered after: %d)\n",
                    first * 1000, stale);
    }

    std::printf("\n4. Painting the view (550 x 420) with a 12-megapixel picture\n");
    {
        PictureView view;
        view.resize(550, 420);
        view.Transitions = false;
        view.show();
        const QImage photo = DecodePicture(files.at(0));
        const QImage fitted = photo.scaled(QSize(1920, 1080), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        view.ShowImage(photo, false);
        QImage target(view.size(), QImage::Format_ARGB32_Premultiplied);
        double t0 = Now();
        view.render(&target);
        const double firstPaint = Now() - t0;
        const int paints = 100;
        t0 = Now();
        for (int i = 0; i < paints; ++i) view.render(&target);
        const double later = (Now() - t0) / paints;
        view.ShowImage(photo, false, fitted);
        t0 = Now();
        view.render(&target);
        const double fittedPaint = Now() - t0;
        std::printf("   first paint, from the full picture:   %8.2f ms\n", firstPaint * 1000);
        std::printf("   first paint, from the 1920x1080 copy: %8.2f ms  (what the window does)\n", fittedPaint * 1000);
        std::printf("   each later paint:                     %8.2f ms\n", later * 1000);
    }
    return 0;
}
