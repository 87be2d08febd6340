<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Traditional Chinese (Taiwan) texts for the keys written in English; the keys in Traditional
     Chinese need no entry and are shown as they stand. Cantonese (Traditional) loads this table
     too. Brand letters, the product name and formats stay as they stand. Written by hand: add an
     entry for each new English key at the end of the context, then run scripts/regenerate-zh-hans,
     which converts these entries for the Simplified Chinese table. -->
<TS version="2.1" language="zh_TW" sourcelanguage="en">
<context>
    <name>MIRVAK</name>
    <message>
        <source>A window’s frame or zoom is not a number that the session file can hold.</source>
        <translation>視窗的位置、大小或縮放比例不是瀏覽狀態檔案能儲存的數值。</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>應用程式</translation>
    </message>
    <message>
        <source>Ascending</source>
        <translation>升序</translation>
    </message>
    <message>
        <source>Browse all supported images on this camera. Camera images are not included in saved sessions.</source>
        <translation>瀏覽這部相機內所有支援的影像。重新開啟時，不會返回相機內的影像。</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>相機</translation>
    </message>
    <message>
        <source>Camera Path</source>
        <translation>相機內路徑</translation>
    </message>
    <message>
        <source>Camera disconnected. Reconnect it and choose Open Camera again.</source>
        <translation>相機已中斷連線。請重新連接相機，然後再次選擇「開啟相機」。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Connect a Camera</source>
        <translation>連接相機</translation>
    </message>
    <message>
        <source>Connect and turn on your camera, then select it above.</source>
        <translation>請連接相機並開啟電源，然後在上方選擇相機。</translation>
    </message>
    <message>
        <source>Constrained High</source>
        <translation>高（受限）</translation>
    </message>
    <message>
        <source>Couldn’t Save a Copy</source>
        <translation>無法儲存副本</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>修改日期</translation>
    </message>
    <message>
        <source>Descending</source>
        <translation>降序</translation>
    </message>
    <message>
        <source>Dynamic Range</source>
        <translation>動態範圍</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>檔案名稱</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>影像</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>影像</translation>
    </message>
    <message>
        <source>Jump distance</source>
        <translation>跳轉張數</translation>
    </message>
    <message>
        <source>Keep zoom and pan position when changing images. Changing this default also updates all open windows.</source>
        <translation>切換影像時保持縮放比例與顯示位置。變更此預設值也會套用到所有已開啟的視窗。</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>語言</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>瀏覽</translation>
    </message>
    <message>
        <source>Navigation speed</source>
        <translation>連續切換間隔</translation>
    </message>
    <message>
        <source>No supported images on this camera.</source>
        <translation>這部相機內沒有支援的影像。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開啟</translation>
    </message>
    <message>
        <source>Open Camera</source>
        <translation>開啟相機</translation>
    </message>
    <message>
        <source>Opening camera…</source>
        <translation>正在開啟相機⋯</translation>
    </message>
    <message>
        <source>Reading camera contents…</source>
        <translation>正在讀取相機內容⋯</translation>
    </message>
    <message>
        <source>Restart MIRVAK.qx to apply the language change.</source>
        <translation>請重新啟動 MIRVAK.qx 以套用語言變更。</translation>
    </message>
    <message>
        <source>Save a Copy</source>
        <translation>儲存副本</translation>
    </message>
    <message>
        <source>Saving a Copy…</source>
        <translation>正在儲存副本⋯</translation>
    </message>
    <message>
        <source>Select a camera</source>
        <translation>選擇相機</translation>
    </message>
    <message>
        <source>Set Zoom Level</source>
        <translation>設定縮放比例</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Sort by</source>
        <translation>排序依據</translation>
    </message>
    <message>
        <source>Sort order</source>
        <translation>排序方向</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>TINVA.QX</source>
        <translation>TINVA.QX</translation>
    </message>
    <message>
        <source>The camera is disconnected or its session is closed.</source>
        <translation>相機已中斷連線，或工作階段已結束。</translation>
    </message>
    <message>
        <source>The camera returned incomplete or invalid image data.</source>
        <translation>相機傳回的影像資料不完整或無效。</translation>
    </message>
    <message>
        <source>The image format isn’t supported, or the file is damaged.</source>
        <translation>不支援此影像格式，或檔案已損毀。</translation>
    </message>
    <message>
        <source>The session couldn’t be remembered.</source>
        <translation>無法記住目前的瀏覽狀態。</translation>
    </message>
    <message>
        <source>This image is no longer available on the camera.</source>
        <translation>相機內已沒有這張影像。</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>重試</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Zoom level (%)</source>
        <translation>縮放比例（%）</translation>
    </message>
    <message>
        <source>Zoom step</source>
        <translation>縮放幅度</translation>
    </message>
    <message>
        <source>Preload adjacent images</source>
        <translation>預先載入前後影像</translation>
    </message>
    <message>
        <source>Sticky zoom</source>
        <translation>保持縮放比例</translation>
    </message>
    <message>
        <source>Quit when last window is closed</source>
        <translation>關閉最後一個視窗時結束程式</translation>
    </message>
    <message>
        <source>Hide window title bar</source>
        <translation>隱藏視窗標題列</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>系統預設</translation>
    </message>
    <message>
        <source>%lld / %lld</source>
        <translation>%lld / %lld</translation>
    </message>
    <message>
        <source>MIRVAK.qx</source>
        <translation>MIRVAK.qx</translation>
    </message>
    <message>
        <source>RAW</source>
        <translation>RAW</translation>
    </message>
</context>
</TS>
