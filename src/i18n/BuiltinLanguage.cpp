// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/BuiltinLanguage.h"

namespace tb {

namespace {

// The built-in Russian table, one line per table line. Keep the blanks at the
// ends of lines: they belong to the texts ("//Confirm ", "WarnDlg4").
constexpr char kBuiltinLanguageText[] = R"lng(
//player
volume=Громкость
seeking=Перемотка
eq=Показать/Скрыть эквалайзер
loopPlay=Бесконечное воспроизведение
randomPlay=Воспроизведение в случайном порядке
SoundOff=Вкл./Выкл. Громкость
Vollevel=Уровень громкости
PrevHint=Предыдущая песня
PlayHint=Проиграть альбом
StopHint=Стоп
PauseHint=Пауза
NextHint=Следующая песня
TimeHint=Прошедшее / оставшееся время
ArtList=Список исполнителей
AlbList=Список альбомов
ToolsButton1=Главное меню
ToolsButton3=Проиграть избранное
ToolsButton4=Добавить отмеченные в избранное
ToolsButton5=Добавить альбом в избранное
PlayPum=Проиграть
PlaySubPum1=Проиграть альбом
PlaySubPum2=Проиграть все альбомы исполнителя
PlaySubPum3=Проиграть весь диск
FavorPum=Избранное
FavorSubPum1=Проиграть избранное
FavorSubPum2=Добавить отмеченные в избранное
FavorSubPum3=Добавить альбом в избранное
TrackInfo=Информация о песне
SkinPum=Скин
SkinSubPum1=Загрузить скин из файла
SkinSubPum2=Встроенный скин
FontPum=Шрифт
SaveTrackPum=Сохранить файл
SettingsPum=Настройки
LangPum=Язык интерфейса
LangSubPum1=Русский (встроенный)
HelpPum=Справка
AboutPum=О программе
CurSysTime=Текущее время
TotalTime=Общее время звучания
TotalTimeDis=Общее время звучания - (Отключено)
Warn1=Выделите нужный файл курсором и повторите.
OpenFail=Не найдена программа, которая может это открыть:
SaveFail=Не удалось сохранить файл
MsgOk=Ok
SaveDlgTit=Сохранить файл
SaveDlgFil=Звуковые файлы
AllArtAlbums=Все Альбомы Исполнителя
AllDisk=Весь диск
Browse=Обзор диска

//eq
EqOn=Вкл
EqOff=Выкл
EqOnHint=Включить эквалайзер
EqOffHint=Выключить эквалайзер
EqReset=Сброс
EqResetHint=Сброс значений эквалайзера на 0
EqPreset=Пресеты
EqPresetHint=Пресеты эквалайзера
EqClose=Закрыть
EqCloseHint=Закрыть эквалайзер
EqPum1=Загрузить
EqSubPum1=Стандартные
EqSubPum2=Пользовательские
EqPum2=Сохранить
EqPum3=Удалить

//Photo
PhotoPage=Фото
SlideLbl=Листать
PrevButHint=Предыдущее изображение
NextButHint=Следующее изображение
ViewType=Показывать
ViewType1=Фото исполнителя
ViewType2=Обложки альбома
SlsLbl=Слайд-шоу
StartSlsBtnHint=Запустить слайд-шоу
PauseSlsBtnHint=Приостановить слайд-шоу
DelayLbl=Интервал, сек
BackColLbl=Цвет фона
BackColHint=Выбрать цвет фона
PhotoPum1=Во весь экран
PhotoPum2=Сохранить изображение
PhotoPum3=Цвет фона
PhotoPum4=Настройки
PhotoPum5=Сделать обоями рабочего стола
PhotoSubPum51=Растянуть
PhotoSubPum52=По центру
PhotoSubPum53=Замостить
WallpaperFail=Не удалось установить обои
WallpaperUnreadable=Изображение не читается
WallpaperNoService=Рабочий стол не принял обои: ни одна из известных служб не ответила
PhotoPum6=Печать
PhotoPum7=Порядок показа
PhotoSubPum71=По порядку
PhotoSubPum72=В случайном порядке
PhotoSaveTit=Сохранить изображение.
PhotoSaveFil=Файлы изображений
PhotoSaveFail=Не удалось сохранить изображение
PhotoInfoLabel=Загрузка уменьшенных изображений отключена в настройках программы, но если вы хотите загрузить их прямо сейчас, то нажмите кнопку "Загрузить уменьшенные изображения".
PhotoLoadThumbs=Загрузить уменьшенные изображения

//Texts
TextsPage=Тексты
TextsPum1=Копировать текст
TextsPum2=Выделить всё
TextsPum3=Сохранить текст в файл
TextsPum4=Цвет и шрифт
TextsSubPum41=Цвет фона
TextsSubPum42=Цвет шрифта
TextsSubPum43=Шрифт
TextsPum5=Печать
TextsSaveTit=Сохранить текст песни.
TextsPrintJob=печать текста песни
AllFilesFil=Все файлы

//About artist
AboutArtPage=Информация об исполнителе
BackBut=Назад
ForwBut=Вперёд
Browser=Открыть в браузере
BrowserHint=Открыть страницу в браузере
AboutArtSaveTit=Сохранить информацию об исполнителе в файл
AboutArtPrintJob=Печать информации об исполнителе

//Video
VideoPage=Видео
VideoPum1=Во весь экран
VideoPum1F=Нормальный размер
VideoPum2=Воспроизвести
VideoPum3=Стоп
VideoPum4=Пауза
VideoPum5=Следующее видео
VideoPum6=Предыдущее видео
VideoSeek=Перемотка
VideoVol=Громкость
VideoVolOff=Вкл./Выкл. Громкость
VideoListPum1=Воспроизвести
VideoListPum2=Остановить
VideoListPum3=Информация о файле
VideoFail=Не удаётся воспроизвести

//Visualization
VisPage=Визуализация
VisStart=Старт
VisStartHint=Запустить визуализацию
VisStop=Стоп
VisStopHint=Остановить визуализацию
VisList=Список эффектов
VisNextPum1=Следующий эффект
VisPrevPum2=Предыдущий эффект
VisEfPum3=Эффекты
VisRunPum4=Запустить
VisStopPum5=Остановить
VisFsPum6=Во весь экран
VisFsPum6N=Закрыть
VisFail=Эффект не загружается

//Favorite
FavorPage=Избранное
FavorPlay=Проиграть
FavorPlayHint=Проиграть список
FavorDelOne=Удалить
FavorDelOneHint=Удалить выделенную песню из списка
FavorClear=Очистить
FavorClearHint=Очистить список
FavorState1=Общее избранное
FavorState2=Избранное для
FavorCount=Всего
FavorComBtn=Общее
FavorCurBtn=Исполнителя
FavorPum1=Удалить из списка
FavorPum2=Очистить список
FavorPum3=Проиграть список
FavorPum4=Обновить список
FavorPum5=Сохранить файл
FavorPum6=Информация о песне
FavorSaveFail=Не удалось записать файл избранного

//About track dialog
TagsDlg=Информация о трэке
TagsDlgMeta=Метаданные
TagsDlgArt=Артист
TagsDlgSong=Песня
TagsDlgAlb=Альбом
TagsDlgYear=Год
TagsDlgStyle=Стиль
TagsDlgComent=Разное
TagsDlgFileInfo=Сведения о формате
TagsDlgLen=Длина
TagsDlgChan=Каналов
TagsDlgBit=Бит
TagsDlgFreq=Частота дискретизации
TagsDlgBitrate=Средняя скорость потока
TagsDlgSize=Размер файла
TagsDlgType=Формат файла
TagsDlgMegaByte=Мб
TagsDlgByte=байт
TagsDlgClose=Закрыть

//Photo FullScreen
FsPhotoPum1=Следующее изображение
FsPhotoPum2=Предыдущее изображение
FsPhotoPum3=Запустить слайд-шоу
FsPhotoPum31=Остановить слайд-шоу
FsPhotoPum4=Интервал
FsPhotoPum41=сек
FsPhotoPum5=Порядок показа
FsPhotoSubPum51=По порядку
FsPhotoSubPum52=В случайном порядке
FsPhotoPum6=Сохранить изображение
FsPhotoPum7=Цвет фона
FsPhotoPum9=Настройки
FsPhotoPum10=Сделать обоями рабочего стола
FsPhotoSubPum101=Растянуть
FsPhotoSubPum102=По центру
FsPhotoSubPum103=Замостить
FsPhotoPum11=Печать
FsPhotoPum12=Закрыть

//Eq load user preset dialog
EqLoadDlg=Выбор пресета
EqLoadDlgBtn1=Загрузить
EqLoadDlgBtn2=Отмена

//Eq save preset dialog
EqSaveDlg=Сохранить пресет
EqSaveDlgBtn1=Ok
EqSaveDlgBtn2=Отмена
Eqlbl=Как назовём пресет?

//Eq load standart preset dialog
EqLoadStanDlg=Стандартные пресеты
EqLoadStanDlgBtn1=Ok
EqLoadStanDlgBtn2=Отмена

//Eq Delete preset dialog
EqDelDlg=Удалить пресет
EqDelDlgBtn1=Удалить
EqDelDlgBtn2=Закрыть

//Confirm 
CnfCap=Подтверждение
CnfMsg=Пресет с таким назвванием уже существует, перезаписать?
CnfMsg2=В данный момент этот плэйлист воспроизводится, если вы его сотрёте, то воспроизведение остановится. Стереть?
CnfMsg3=В данный момент этот трэк воспроизводится, если вы его сотрёте, то воспроизведение остановится. Стереть?
CnfBtn1=Да
CnfBtn2=Нет

//Settings dialog
SettDlg=Настройки
SettDlgNav1=Основные
SettDlgNav2=Плейлист
SettDlgNav3=Плеер
SettDlgNav4=Фото
SettDlgNav5=Видеоплеер
SettDlgNav6=Вкладки
SettDlgNav7=Избранное
SettDlgMain1=Основные настройки
SettDlgMain2=Запоминать размер и положение окна
SettDlgMain3=Запоминать выбранный скин
SettDlgMain4=Запоминать состояние эквалайзера
SettDlgMain5=Плавное появление окна при запуске
SettDlgMain6=Прилипание окна к краям экрана
SettDlgMain7=Запоминать выбранного исполнителя и альбом
SettDlgPls1=Настройки плейлиста
SettDlgPls2=Показывать длительность песен
SettDlgPls3=(Внимание, включение этой опции замедлит загрузку альбома с диска.)
SettDlgPls4=Брать названия песен из тегов
SettDlgPls5=(Внимание, включение этой опции замедлит загрузку альбома с диска.)
SettDlgPls6=Показывать флажки
SettDlgPls7=Цвет шрифта
SettDlgPls8=Цвет играющей песни
SettDlgPls9=Цвет отключённой песни
SettDlgPls10=Нумеровать список
SettDlgPlay1=Настройки плеера
SettDlgPlayDisp1=Дисплей
SettDlgPlayDisp2=Цвет исполнителя
SettDlgPlayDisp3=Цвет названия песни
SettDlgPlayDisp4=Цвет оформления строки
SettDlgPlayDisp5=Цвет времени
SettDlgPlayDisp6=Цвет сведений о формате
SettDlgPlayDisp7=Цвет громкости
SettDlgPlayDisp8=Скорость прокрутки
SettDlgPlayDisp9=Тип прокрутки
SettDlgPlayDisp10=Бесконечная
SettDlgPlayDisp11=От края до края
SettDlgPlayDisp12=Туда и обратно
SettDlgPlay2=Воспроизведение
SettDlgPlay3=При запуске продолжать воспроизведение с места остановки
SettDlgPlaySpect1=Анализатор спектра
SettDlgPlaySpect2=Низкий уровень
SettDlgPlaySpect3=Низкий уровень (неактивный)
SettDlgPlaySpect4=Средний уровень
SettDlgPlaySpect5=Средний уровень (неактивный)
SettDlgPlaySpect6=Высокий уровень
SettDlgPlaySpect7=Высокий уровень (неактивный)
SettDlgPlaySpect8=Цвет пиков
SettDlgPlaySpect9=Показывать пики
SettDlgPlaySpect10=Показывать неактивные сегменты
SettDlgPhoto1=Настройки фото
SettDlgPhoto2=Эффекты перехода между изображениями
SettDlgPhoto3=Вписывать изображение в окно
SettDlgPhoto4=Показывать обложки, если нет фото исполнителя
SettDlgPhoto5=Загружать уменьшенные изображения автоматически
SettDlgVideo=Настройки видеоплеера
SettDlgVideoDisp=Дисплей
SettDlgVideoDisp1=Цвет названия видео
SettDlgVideoDisp2=Цвет времени
SettDlgVideoDisp3=Скорость прокрутки
SettDlgVideoDisp4=Тип прокрутки
SettDlgVideoDisp5=Бесконечная
SettDlgVideoDisp6=От края до края
SettDlgVideoDisp7=Туда и обратно
SettDlgVideoDisp8=Цвет оформления строки
SettDlgVideoPls=Плейлист
SettDlgVideoPls3=Цвет шрифта
SettDlgVideoPls4=Цвет играющего видео
SettDlgVideoPls5=Цвет отключённого видео
SettDlgTabs1=Показывать вкладки
SettDlgTabs2=Фото
SettDlgTabs3=Тексты
SettDlgTabs4=Информация об исполнителе
SettDlgTabs5=Видео
SettDlgTabs6=Визуализация
SettDlgTabs7=Избранное
SettDlgTabs9=Кнопки закрытия на вкладках
SettDlgFavorPls1=Настройки избранного
SettDlgFavorPls2=Цвет шрифта
SettDlgFavorPls3=Цвет играющей песни
SettDlgFavorPls4=Цвет отключённой песни
SettDlgOk=Ok
SettDlgCan=Отмена
SettWriteFail=Не удалось записать настройки. Изменения действуют до закрытия программы, но при следующем запуске их не будет.

//About
AbDlg=О программе
AbDlgAuth=Автор
AbDlgCon=Страна
AbDlgCity=Город
AbDlgVer=Версия
AbDlgUrl=Сайт
AbDlgMail=Почта
AbDlgBut=Ok
AbDlgTransl=Перевод
AbDlgTransAuth=Tunebrook

//Splash
SplashDlg=Загрузка....

//Warning dialog
WarnDlg1=ВНИМАНИЕ !!!
WarnDlg2=Вы неправильно заполнили папку Sounds.
WarnDlg3=Для нормальной работы программы эту папку следует заполнить
WarnDlg4=в следующем виде: Sounds\Имя исполнителя\Название альбома\*.mp3. 
WarnDlg5=Пример: Sounds\The doors\1971-L.A. Woman\01- The Changeling.mp3

//Start page
StartIntro=Tunebrook проигрывает музыкальный диск: папку с файлом Config.ini рядом с музыкой, фотографиями и текстами песен.
StartOpen=Открыть диск…
StartRecent=Недавние диски
StartNoRecent=Ни один диск ещё не открывался.
StartRemove=Убрать из списка
StartMissing=не найден
StartVolumes=Диски на подключённых носителях
StartNoVolumes=На подключённых носителях дисков не найдено.
StartDrop=Папку диска можно также перетащить в это окно.
NotADisc=«%1» — не диск Tunebrook. Диск — это папка с файлом Config.ini рядом с музыкой, картинками и текстами; как сделать диск, рассказывает %2.
DiscMissing=«%1» не найден. Если диск на внешнем носителе, подключён ли носитель?
OpenDiscPum=Открыть диск…
RecentDiscsPum=Недавние диски

//tunebrook-disc messages
DiscNoFolder=%1: нет такой папки
DiscNotFolder=%1: это не папка
DiscUnreadable=%1: не удаётся прочитать папку
DiscNoPerformer=нет исполнителя «%1» в %2
DiscNoAlbum=нет альбома «%1» исполнителя «%2»
DiscPassedOver=пропущен %1 (%2)
DiscUnopenable=не открывается
DiscSheetUnreadable=не читается CUE-файл
DiscFavouritesUnreadable=%1 %2: проигрыватель покажет пустой список
DiscFavouritesLine=%1: строка %2 (ключ «%3») не является строкой избранного: проигрыватель её пропускает, строка остаётся в файле
DiscUnchecked=(не отмечена)
DiscFavouriteCount=в избранном: %1
DiscNoProblems=проблем не найдено
DiscProblemCount=найдено проблем: %1
DiscCannotWriteOut=не удаётся записать --out: %1
DiscNoSoundOutput=не удалось открыть звуковой выход
DiscCannotWrite=не удаётся записать %1: %2

//slide show lamps
SlsRunningHint=Слайд-шоу идёт
SlsPausedHint=Слайд-шоу приостановлено

//disc check
DiscCheckClip=видеоклип не открывается (%1): вкладка «Видео» его пропускает
DiscCheckPreset=пресет визуализации не загружается (это не текстовый файл не больше 1 МБ с разделом [preset]): вкладка «Визуализация» его пропускает
DiscCheckPictureTooLarge=картинка слишком велика (%1 x %2 точек; не больше %3 точек по стороне и %4 МБ в памяти): вместо неё серый крест
DiscCheckPictureBroken=картинка не декодируется (не читается, повреждена, обрезана или это не BMP, JPEG или PNG): вместо неё серый крест
DiscCheckNoReaders=картинки и тексты RTF здесь не проверить (%1): они не проверены
DiscCheckTextUnreadable=текст не читается (%1): проигрыватель его не покажет
DiscCheckTextDamaged=текст RTF повреждён (незакрытые или слишком глубоко вложенные группы): проигрыватель покажет то, что смог прочитать
DiscCheckTextNotText=в тексте есть байты, которые не являются текстом в UTF-8, UTF-16 или Windows-1251: они покажутся значками или пропадут
DiscCheckTextCut=текст длиннее, чем показывает проигрыватель (%1 символов, %2 строк, %3 символов в строке): он будет обрезан
DiscCheckPageUnreadable=страница не читается (%1): вкладка «Информация об исполнителе» ничего не покажет
DiscCheckPageMissing=страница ссылается на «%1», которого нет
DiscCheckPageOutside=страница ссылается на «%1» за пределами папки диска: проигрыватель это не откроет
DiscCheckPageRefused=страница ссылается на «%1», адрес, который проигрыватель не открывает
DiscCheckHelpMissing=нет страницы справки, а кнопка «Справка» показана: справка ничего не делает (добавьте страницу или задайте HelpBtn=0 в разделе [Options] файла Config.ini)

//lyrics
LyricsClickSeek=Переход по щелчку на строке
LyricsClickSeekOpt=Щелчок по строке синхронного текста переводит песню к ней
DiscCheckLrcNotText=синхронный текст песни — не текст (UTF-8, UTF-16 или Windows-1251): плеер его не показывает
DiscCheckLrcDamaged=строк синхронного текста, которые не читаются: %1 (строка %2): плеер показывает их простым текстом после предыдущей строки
DiscCheckLrcBeyond=меток времени синхронного текста за концом песни: %1 (%2): эти строки никогда не подсвечиваются

//loudness levelling
LevellingGroup=Выравнивание громкости
LevellingMode=Выравнивание:
LevellingOff=Выключено
LevellingTrack=По песне
LevellingAlbum=По альбому
LevellingAuto=Авто (альбом или песня)
LevellingPreamp=Предусиление:
LevellingNoClip=Не допускать перегрузки (снижать усиление по пику)
LevellingInfoLabel=Выравнивание
LevellingInfoOff=выравнивание выключено
LevellingInfoNone=нет данных о громкости
LevellingInfoAlbum=по альбому
LevellingInfoTrack=по песне
LevellingInfoTag=из тегов
LevellingInfoMeasured=измерено

//loudness figures
DiscLoudnessMeasuring=измерение %1 из %2: %3
DiscLoudnessTrackGain=трек
DiscLoudnessAlbumGain=альбом
DiscLoudnessSource=источник
DiscLoudnessSong=песня
DiscLoudnessFromTag=тег
DiscLoudnessMeasured=измерено
DiscLoudnessUnknown=неизвестно
DiscLoudnessTarget=усиление приводит песни к %1 LUFS
DiscCheckBadGain=значения громкости, которые нельзя использовать, плеер их пропускает: %1)lng";

// Turns the literal into the lines LanguageTable is built from, one element per line between the
// raw string's delimiters. Nothing is trimmed or dropped here: the section markers such as
// "//player", the blank lines between sections and the blanks at line ends are all passed on as
// written. The function sits in an unnamed namespace and is called only from the static table's
// initialiser below, so the text is split once per run.
QStringList MakeBuiltinLines() {
    // QString::fromUtf8 reads the literal's bytes as UTF-8, so the Cyrillic texts, dashes,
    // guillemets and ellipses decode correctly only when the compiler stores the narrow literal in
    // UTF-8. The array's terminating null character ends the text and does not become part of it.
    QString text = QString::fromUtf8(kBuiltinLanguageText);
    // A raw string starts right after its opening delimiter, so its first character is the line
    // break after R"lng(. Removing that one character makes the first element "//player". Without
    // it, the list would begin with an empty string and every line would sit one place later. The
    // literal ends right after its last text with no line break, so no empty element appears at
    // the end.
    text.remove(0, 1);  // the line break after the opening of the literal
    // Splitting on '\n' alone is enough even when the source file uses CR LF line endings, because
    // a source new-line inside a raw string becomes a single '\n' in the literal. QString::split
    // keeps empty parts by default, so each blank separator line becomes an empty string and the
    // count of elements equals the count of lines. split does not trim, so trailing blanks stay in
    // their texts.
    return text.split(QLatin1Char('\n'));
}

}  // namespace

// Returns the built-in table by reference; every caller shares the one instance. C++ runs the
// static's initialisation exactly once, even when several threads make the first call together:
// one builds the table while the others wait. The table lives until static destruction at program
// exit, so a reference a caller keeps stays valid for the whole run.
const LanguageTable& BuiltinLanguageTable() {
    // The cost of decoding and splitting the whole literal falls on the first call that asks for
    // the built-in language, not on program start. Later calls skip this line. If the
    // LanguageTable constructor throws, the static counts as not yet initialised, and the next
    // call tries again.
    static const LanguageTable table(MakeBuiltinLines());
    // The reference is to const, so no caller can change the built-in texts that every later
    // lookup shares.
    return table;
}

}  // namespace tb
